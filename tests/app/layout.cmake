# The real window at the screen sizes it has to fit; reads the form through its generated header.
vorlent_add_test(TestLayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLayout.cpp LIBS vorlent_app)
set_target_properties(TestLayout PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
