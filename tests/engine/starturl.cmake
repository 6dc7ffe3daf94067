vorlent_add_test(TestStartUrl SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestStartUrl.cpp LIBS vorlent_engine)
