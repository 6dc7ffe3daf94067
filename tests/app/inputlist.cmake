vorlent_add_test(TestInputList SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestInputList.cpp LIBS vorlent_app)
