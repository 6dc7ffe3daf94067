# The input bar of the real window and the tasks it creates.
vorlent_add_test(TestTaskCreation SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTaskCreation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.h LIBS vorlent_app)
set_target_properties(TestTaskCreation PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
