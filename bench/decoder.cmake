vorlent_add_bench(BenchDecoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchDecoder.cpp LIBS vorlent_engine PkgConfig::ZLIB)
