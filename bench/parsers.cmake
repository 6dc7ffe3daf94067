vorlent_add_bench(BenchSearch SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchSearch.cpp LIBS vorlent_parsers)
