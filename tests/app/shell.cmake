# Themes and the platform layer are tested on their own sources, so they build whatever state
# the rest of the window is in.
vorlent_add_test(TestThemes SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestThemes.cpp ${CMAKE_SOURCE_DIR}/app/Themes.cpp
    ${CMAKE_SOURCE_DIR}/resources/vorlent.qrc LIBS Qt5::Widgets Qt5::Svg)
vorlent_add_test(TestPlatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPlatform.cpp ${CMAKE_SOURCE_DIR}/app/Platform.cpp
    LIBS Qt5::Core)
