# The window's pages across starts: kept column widths, the Images page's words, pictures and folder.
vorlent_add_test(TestWindowPages SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWindowPages.cpp LIBS vorlent_app Qt5::Sql)
set_target_properties(TestWindowPages PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
target_compile_definitions(TestWindowPages PRIVATE VORLENT_QM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(TestWindowPages vorlent_translations)
