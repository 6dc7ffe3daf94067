# Whole crawls through the real window against the loopback storefront.
set(VORLENT_CRAWL_HARNESS ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.h)
foreach(crawl_test TestCrawlSearch TestCrawlKinds TestCrawlControl TestCrawlFixtures TestCrawlLists TestCrawlRepeat
        TestCrawlProgress)
    vorlent_add_test(${crawl_test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${crawl_test}.cpp ${VORLENT_CRAWL_HARNESS}
        LIBS vorlent_app)
    set_target_properties(${crawl_test} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
endforeach()
# A product on two loopback storefronts, its history window, and URLs of another storefront.
vorlent_add_test(TestCrawlStorefronts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCrawlStorefronts.cpp ${VORLENT_CRAWL_HARNESS}
    LIBS vorlent_app Qt5::Charts)
set_target_properties(TestCrawlStorefronts PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
