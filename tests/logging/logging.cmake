vorlent_add_test(TestLogger SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLogger.cpp LIBS vorlent_logging)

# The logs page of the real window.
vorlent_add_test(TestLogsPage SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLogsPage.cpp LIBS vorlent_app)
set_target_properties(TestLogsPage PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
