vorlent_add_test(TestStartUrl SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestStartUrl.cpp LIBS vorlent_engine)
vorlent_add_test(TestRecords SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestRecords.cpp LIBS vorlent_engine)
