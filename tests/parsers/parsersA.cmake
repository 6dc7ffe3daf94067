vorlent_add_test(TestToolkit SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestToolkit.cpp LIBS vorlent_parsers)
