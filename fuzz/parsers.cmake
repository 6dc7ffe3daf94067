# clang only: configure with CC=clang CXX=clang++ -DVORLENT_FUZZ=ON.
# The parser sources are compiled into the target so that they carry the fuzzer's coverage.
file(GLOB FUZZ_PARSER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/parsers/*.cpp)
add_executable(fuzz_parsers ${CMAKE_CURRENT_LIST_DIR}/FuzzParsers.cpp ${FUZZ_PARSER_SOURCES})
target_include_directories(fuzz_parsers PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(fuzz_parsers PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(fuzz_parsers PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_parsers PRIVATE Qt5::Core PkgConfig::LIBXML2)
set_target_properties(fuzz_parsers PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
