vorlent_add_test(TestExcelExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestExcelExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.h
    LIBS vorlent_export PkgConfig::XLSXWRITER PkgConfig::LIBZIP PkgConfig::GSF PkgConfig::LIBXML2)
# The Export button of the real window.
vorlent_add_test(TestWidgetExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWidgetExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.h
    LIBS vorlent_app vorlent_export PkgConfig::LIBZIP PkgConfig::GSF PkgConfig::LIBXML2)
set_target_properties(TestWidgetExport PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
# The four export formats over a row source of its own.
vorlent_add_test(TestDataExport SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDataExport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.h
    LIBS vorlent_export PkgConfig::XLSXWRITER PkgConfig::LIBZIP PkgConfig::GSF PkgConfig::LIBXML2)
# The zip writer under the workbooks, read back by libzip.
vorlent_add_test(TestZipWriter SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestZipWriter.cpp
    LIBS vorlent_export PkgConfig::LIBZIP)
vorlent_add_test(TestXlsxReplace SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestXlsxReplace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkbookReaders.h
    LIBS vorlent_export PkgConfig::XLSXWRITER PkgConfig::LIBZIP PkgConfig::GSF PkgConfig::LIBXML2)
