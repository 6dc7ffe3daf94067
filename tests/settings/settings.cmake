vorlent_add_test(TestSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSettings.cpp LIBS vorlent_settings)
