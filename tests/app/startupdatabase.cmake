# A database file or data folder the window cannot use is reported once, naming it and the cause.
vorlent_add_test(TestStartupDatabase SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestStartupDatabase.cpp LIBS vorlent_app)
set_target_properties(TestStartupDatabase PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
