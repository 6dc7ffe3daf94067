vorlent_add_bench(BenchDispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchDispatch.cpp LIBS vorlent_engine)
