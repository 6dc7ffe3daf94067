vorlent_add_test(TestCipherDriver SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCipherDriver.cpp LIBS vorlent_storage Qt5::Sql)
vorlent_add_test(TestDatabase SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDatabase.cpp LIBS vorlent_storage Qt5::Sql)
