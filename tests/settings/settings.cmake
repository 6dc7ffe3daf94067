vorlent_add_test(TestSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSettings.cpp LIBS vorlent_settings)

# The settings page of the real window, driven through its object names.
vorlent_add_test(TestSettingsPage SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSettingsPage.cpp LIBS vorlent_app)
set_target_properties(TestSettingsPage PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)

# The sensitive headers kept apart from the settings file, and put back.
vorlent_add_test(TestSensitiveHeaders SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSensitiveHeaders.cpp LIBS vorlent_settings)

# Every row of the settings table: defaults, store, refusals, page and the change signal.
vorlent_add_test(TestSettingsTable SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSettingsTable.cpp LIBS vorlent_settings)
