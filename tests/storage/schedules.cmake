vorlent_add_test(TestTaskSchedules SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTaskSchedules.cpp LIBS vorlent_storage Qt5::Sql)
