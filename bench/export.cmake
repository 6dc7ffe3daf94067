vorlent_add_bench(BenchExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchExport.cpp LIBS vorlent_export)
