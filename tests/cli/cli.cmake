# vorlent-cli: its arguments in-process, and whole runs of the program in child processes.
vorlent_add_test(TestCliArguments SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCliArguments.cpp LIBS vorlent_cli)
target_compile_definitions(TestCliArguments PRIVATE VORLENT_CLI="$<TARGET_FILE:vorlent-cli>")
add_dependencies(TestCliArguments vorlent-cli)

add_executable(CliTestDriver ${CMAKE_CURRENT_LIST_DIR}/CliTestDriver.cpp)
target_link_libraries(CliTestDriver PRIVATE vorlent_cli vorlent_testsupport)
vorlent_add_test(TestCommandLine SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCommandLine.cpp
    LIBS vorlent_base vorlent_settings vorlent_sites Qt5::Network)
target_compile_definitions(TestCommandLine PRIVATE CLI_DRIVER="$<TARGET_FILE:CliTestDriver>"
    VORLENT_CLI="$<TARGET_FILE:vorlent-cli>" VORLENT_PROGRAM="$<TARGET_FILE:vorlent>")
add_dependencies(TestCommandLine CliTestDriver vorlent-cli vorlent)
vorlent_add_test(TestTextTable SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTextTable.cpp LIBS vorlent_cli)
