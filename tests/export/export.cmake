vorlent_add_test(TestExcelExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestExcelExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.h
    LIBS vorlent_views PkgConfig::XLSXWRITER PkgConfig::LIBZIP PkgConfig::GSF PkgConfig::LIBXML2)
