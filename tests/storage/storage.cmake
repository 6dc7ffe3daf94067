vorlent_add_test(TestCipherDriver SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCipherDriver.cpp LIBS vorlent_storage Qt5::Sql)
