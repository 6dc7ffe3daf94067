vorlent_add_bench(BenchHistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchHistory.cpp
    LIBS vorlent_app vorlent_storage Qt5::Charts Qt5::Sql Qt5::Widgets)
