# Holds every include of the program's folders to the table of who may use whom.
vorlent_add_test(TestLayering SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLayering.cpp LIBS Qt5::Core)
target_compile_definitions(TestLayering PRIVATE VORLENT_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
