# The history of one ASIN: its points from the stored rows, the chart and its CSV file, and the
# data page's way to it on the real window.
set(VORLENT_HISTORY_ROWS ${CMAKE_CURRENT_LIST_DIR}/HistoryRows.h)
vorlent_add_test(TestHistoryPoints SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHistoryPoints.cpp ${VORLENT_HISTORY_ROWS}
    LIBS vorlent_app Qt5::Sql)
vorlent_add_test(TestHistoryDialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHistoryDialog.cpp ${VORLENT_HISTORY_ROWS}
    LIBS vorlent_app Qt5::Charts)
target_compile_definitions(TestHistoryDialog PRIVATE VORLENT_QM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(TestHistoryDialog vorlent_translations)
vorlent_add_test(TestHistoryMenu SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHistoryMenu.cpp ${VORLENT_HISTORY_ROWS}
    LIBS vorlent_app Qt5::Charts Qt5::Sql)
set_target_properties(TestHistoryMenu PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
