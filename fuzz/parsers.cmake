# clang only: configure with CC=clang CXX=clang++ -DVORLENT_FUZZ=ON (`make fuzz-build` does).
# The parser sources are compiled into the target so that they carry the fuzzer's coverage.
get_target_property(FUZZ_PARSER_SOURCES vorlent_parsers SOURCES)
list(FILTER FUZZ_PARSER_SOURCES INCLUDE REGEX "\\.cpp$")
list(TRANSFORM FUZZ_PARSER_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/parsers/)
add_executable(fuzz_parsers ${CMAKE_CURRENT_LIST_DIR}/FuzzParsers.cpp ${FUZZ_PARSER_SOURCES})
target_include_directories(fuzz_parsers PRIVATE ${VORLENT_LAYERS_DIR}/parsers)
target_compile_options(fuzz_parsers PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(fuzz_parsers PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_parsers PRIVATE vorlent_records vorlent_sites Qt5::Core PkgConfig::LIBXML2)
set_target_properties(fuzz_parsers PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
