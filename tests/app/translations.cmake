# The Chinese translation as the program loads it: from the .qm files built beside the programs.
vorlent_add_test(TestTranslations SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTranslations.cpp LIBS vorlent_app)
target_compile_definitions(TestTranslations PRIVATE
    VORLENT_QM_DIR="${CMAKE_BINARY_DIR}/bin"
    VORLENT_TS_DIR="${CMAKE_SOURCE_DIR}/resources/translations")
set_target_properties(TestTranslations PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
add_dependencies(TestTranslations vorlent_translations)

# What scripts/update-translations.sh would change in the translation sources: run into copies.
vorlent_add_test(TestTranslationSources SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTranslationSources.cpp LIBS Qt5::Core)
if(TARGET Qt5::lupdate)
    set(VORLENT_LUPDATE_PATH $<TARGET_FILE:Qt5::lupdate>)
endif()
target_compile_definitions(TestTranslationSources PRIVATE
    VORLENT_LUPDATE="${VORLENT_LUPDATE_PATH}"
    VORLENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORLENT_TS_DIR="${CMAKE_SOURCE_DIR}/resources/translations")
