vorlent_add_test(TestSchedule SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSchedule.cpp LIBS vorlent_engine)
