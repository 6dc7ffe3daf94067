vorlent_add_bench(BenchDispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchDispatch.cpp LIBS vorlent_engine)
vorlent_add_bench(BenchSaveStall SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchSaveStall.cpp LIBS vorlent_engine Qt5::Widgets)
