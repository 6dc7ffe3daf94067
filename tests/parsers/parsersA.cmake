vorlent_add_test(TestToolkit SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestToolkit.cpp LIBS vorlent_parsers)
vorlent_add_test(TestSearchParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSearchParser.cpp LIBS vorlent_parsers)
vorlent_add_test(TestBestsellerParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestBestsellerParser.cpp LIBS vorlent_parsers)
vorlent_add_test(TestAdvertisementParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestAdvertisementParser.cpp LIBS vorlent_parsers)
