# The Chinese translation as the program loads it: from the .qm files built beside the programs.
vorlent_add_test(TestTranslations SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTranslations.cpp LIBS vorlent_app)
target_compile_definitions(TestTranslations PRIVATE
    VORLENT_QM_DIR="${CMAKE_BINARY_DIR}/bin"
    VORLENT_TS_DIR="${CMAKE_SOURCE_DIR}/resources/translations")
set_target_properties(TestTranslations PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
add_dependencies(TestTranslations vorlent_translations)
