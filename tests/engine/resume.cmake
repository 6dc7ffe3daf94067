vorlent_add_test(TestEngineResume SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngineResume.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
vorlent_add_test(TestEngineBackOff SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngineBackOff.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
