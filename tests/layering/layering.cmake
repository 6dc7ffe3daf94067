# Holds every include of the program's folders to the table of who may use whom.
vorlent_add_test(TestLayering SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLayering.cpp LIBS Qt5::Core)
target_compile_definitions(TestLayering PRIVATE VORLENT_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
# Holds the build to named file lists (no patterns) that name every test and benchmark file.
vorlent_add_test(TestBuildLists SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestBuildLists.cpp LIBS Qt5::Core)
target_compile_definitions(TestBuildLists PRIVATE VORLENT_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
