vorlent_add_bench(BenchProduct SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchProduct.cpp LIBS vorlent_parsers)
