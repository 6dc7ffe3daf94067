# The real window at the screen sizes it has to fit; reads the form through its generated header.
vorlent_add_test(TestLayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLayout.cpp LIBS vorlent_app)
set_target_properties(TestLayout PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
# Every label of every page at 100% and 150%: once as it stands, once with the fonts of a 150% screen.
vorlent_add_test(TestLayoutLabels SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLayoutLabels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LabelFit.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelFit.h LIBS vorlent_app)
set_target_properties(TestLayoutLabels PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
add_test(NAME TestLayoutLabelsAt150 COMMAND ${CMAKE_SOURCE_DIR}/tests/run-isolated.sh $<TARGET_FILE:TestLayoutLabels>)
set_tests_properties(TestLayoutLabelsAt150 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5" TIMEOUT 600)
