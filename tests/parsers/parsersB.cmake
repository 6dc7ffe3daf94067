vorlent_add_test(TestProductParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductParser.cpp LIBS vorlent_parsers)
