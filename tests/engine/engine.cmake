vorlent_add_test(TestLoopbackStorefront SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLoopbackStorefront.cpp
    LIBS Qt5::Network PkgConfig::ZLIB)
vorlent_add_test(TestDecoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDecoder.cpp LIBS vorlent_engine)
