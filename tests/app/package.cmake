# Makes the Debian package of this build with cpack and reads it back.
vorlent_add_test(TestPackage SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPackage.cpp LIBS Qt5::Core)
target_compile_definitions(TestPackage PRIVATE VORLENT_CPACK="${CMAKE_CPACK_COMMAND}" VORLENT_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(TestPackage vorlent vorlent-parse vorlent-cli vorlent_translations vorlent_icons)
