# Themes and the platform layer are tested on their own sources, so they build whatever state
# the rest of the window is in.
vorlent_add_test(TestThemes SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestThemes.cpp ${CMAKE_SOURCE_DIR}/app/Themes.cpp
    ${CMAKE_SOURCE_DIR}/resources/vorlent.qrc LIBS Qt5::Widgets Qt5::Svg)
vorlent_add_test(TestPlatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPlatform.cpp LIBS vorlent_base Qt5::Core)
target_include_directories(TestThemes PRIVATE ${VORLENT_LAYERS_DIR}/app)
target_include_directories(TestPlatform PRIVATE ${VORLENT_LAYERS_DIR}/app)

# Starts the built program itself as separate processes.
vorlent_add_test(TestSingleInstance SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSingleInstance.cpp LIBS Qt5::Core Qt5::Network)
target_compile_definitions(TestSingleInstance PRIVATE VORLENT_PROGRAM="$<TARGET_FILE:vorlent>")
add_dependencies(TestSingleInstance vorlent)

# The real window, driven through its object names.
vorlent_add_test(TestShell SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestShell.cpp LIBS vorlent_app)
# The test reads the forms through their generated headers.
set_target_properties(TestShell PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
