vorlent_add_bench(BenchParseStage SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchParseStage.cpp LIBS vorlent_engine)
