# The engine in a child process, killed at chosen points and started again.
add_executable(KillCrawlDriver ${CMAKE_CURRENT_LIST_DIR}/KillCrawlDriver.cpp)
target_link_libraries(KillCrawlDriver PRIVATE vorlent_engine vorlent_storage vorlent_settings vorlent_logging
    vorlent_sites vorlent_records)
vorlent_add_test(TestKillResume SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestKillResume.cpp LIBS Qt5::Core)
target_compile_definitions(TestKillResume PRIVATE KILL_DRIVER="$<TARGET_FILE:KillCrawlDriver>")
add_dependencies(TestKillResume KillCrawlDriver)
