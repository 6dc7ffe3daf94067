# Installs the built programs into a temporary prefix and checks what lands there.
vorlent_add_test(TestInstall SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestInstall.cpp LIBS Qt5::Gui)
target_compile_definitions(TestInstall PRIVATE VORLENT_CMAKE="${CMAKE_COMMAND}" VORLENT_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(TestInstall vorlent vorlent-parse vorlent-cli vorlent_translations vorlent_icons)
