vorlent_add_bench(BenchDataExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchDataExport.cpp
    LIBS vorlent_export vorlent_views vorlent_storage vorlent_records Qt5::Sql)
