vorlent_add_bench(BenchStartup SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchStartup.cpp LIBS vorlent_app Qt5::Widgets)
