# The program behind scripts/screenshots.sh: the real window filled from the loopback storefront.
# Not a test, but built with everything so that it keeps up with the window it draws.
add_executable(vorlent-pageshots ${CMAKE_CURRENT_LIST_DIR}/PageShots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.h)
target_link_libraries(vorlent-pageshots PRIVATE vorlent_testsupport vorlent_app Qt5::Test)
target_compile_definitions(vorlent-pageshots PRIVATE VORLENT_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
set_target_properties(vorlent-pageshots PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
add_dependencies(vorlent-pageshots vorlent_translations)
