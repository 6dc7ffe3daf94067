vorlent_add_bench(BenchLogger SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchLogger.cpp LIBS vorlent_logging Qt5::Widgets)
