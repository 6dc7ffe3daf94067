vorlent_add_test(TestLogger SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLogger.cpp LIBS vorlent_logging)
