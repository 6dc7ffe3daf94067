# Signed-in crawling and the proxy setting through the real window against the loopback storefront.
vorlent_add_test(TestSessions SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSessions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.h
    LIBS vorlent_app)
set_target_properties(TestSessions PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)

# The delivery places on the settings page, and the place each signed-in storefront shows.
vorlent_add_test(TestDeliveryPlacePage SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDeliveryPlacePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/TestCrawlHarness.h
    LIBS vorlent_app)
set_target_properties(TestDeliveryPlacePage PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
