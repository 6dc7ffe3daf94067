# The offline manual and the window's keyboard shortcuts, on the real window.
vorlent_add_test(TestHelp SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHelp.cpp LIBS vorlent_app)
vorlent_add_test(TestShortcuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestShortcuts.cpp LIBS vorlent_app)
set_target_properties(TestShortcuts PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
