vorlent_add_bench(BenchListing SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchListing.cpp LIBS vorlent_views vorlent_storage Qt5::Sql)
# The generated million-row files are kept here between runs.
target_compile_definitions(BenchListing PRIVATE VORLENT_BENCH_CACHE="${CMAKE_BINARY_DIR}/bench-data")
