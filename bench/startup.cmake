vorlent_add_bench(BenchStartup SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchStartup.cpp LIBS vorlent_app Qt5::Widgets)
# The programs BenchStartup starts and times (not benchmarks themselves: `make bench` runs Bench*).
add_executable(window-probe-minimal ${CMAKE_CURRENT_LIST_DIR}/WindowProbe.cpp)
target_link_libraries(window-probe-minimal PRIVATE Qt5::Widgets)
add_executable(window-probe-program ${CMAKE_CURRENT_LIST_DIR}/WindowProbe.cpp)
target_compile_definitions(window-probe-program PRIVATE VORLENT_PROBE_PROGRAM)
target_link_libraries(window-probe-program PRIVATE vorlent_app Qt5::Widgets)
set_target_properties(window-probe-minimal window-probe-program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(BenchStartup window-probe-minimal window-probe-program)
target_compile_definitions(BenchStartup PRIVATE
    VORLENT_PROBE_MINIMAL="$<TARGET_FILE:window-probe-minimal>" VORLENT_PROBE_PROGRAM="$<TARGET_FILE:window-probe-program>")
