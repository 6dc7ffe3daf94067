# The offline manual and the window's keyboard shortcuts, on the real window.
vorlent_add_test(TestHelp SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHelp.cpp LIBS vorlent_app)
# The Chinese manual, on the real window started in Chinese (its .qm beside the test program).
vorlent_add_test(TestHelpChinese SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestHelpChinese.cpp LIBS vorlent_app)
add_dependencies(TestHelpChinese vorlent_translations)
vorlent_add_test(TestShortcuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestShortcuts.cpp LIBS vorlent_app)
set_target_properties(TestShortcuts PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)

# The manual is made from the README's user sections; an edit of either alone fails here.
find_program(VORLENT_PYTHON3 python3)
if(VORLENT_PYTHON3)
    add_test(NAME ManualMatchesReadme COMMAND sh -c
        "\"$0\" \"$1/scripts/manual-from-readme.py\" \"$1/README.md\" | diff -u \"$1/resources/help/manual.html\" -"
        ${VORLENT_PYTHON3} ${CMAKE_SOURCE_DIR})
endif()
