vorlent_add_bench(BenchListing SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchListing.cpp LIBS vorlent_views vorlent_storage Qt5::Sql)
