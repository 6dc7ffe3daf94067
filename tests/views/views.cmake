vorlent_add_test(TestListing SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestListing.cpp ${CMAKE_CURRENT_LIST_DIR}/ListingTestTables.h
    LIBS vorlent_views Qt5::Sql)
vorlent_add_test(TestPageNavigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPageNavigation.cpp LIBS vorlent_views)
vorlent_add_test(TestListingModels SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestListingModels.cpp LIBS vorlent_views Qt5::Sql)
vorlent_add_test(TestPageController SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPageController.cpp LIBS vorlent_views Qt5::Sql Qt5::Widgets)
vorlent_add_test(TestControlRules SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestControlRules.cpp LIBS vorlent_views)
# The real window, driven through its object names.
vorlent_add_test(TestControlPages SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestControlPages.cpp LIBS vorlent_app)
set_target_properties(TestControlPages PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/app)
# The export's batches against the listing's own pages.
vorlent_add_test(TestListingCursor SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestListingCursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingTestTables.h LIBS vorlent_views Qt5::Sql)
# Paging by id and through the status index against the OFFSET statements, on 10,000 rows.
vorlent_add_test(TestListingKeyset SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestListingKeyset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingTestTables.h LIBS vorlent_views Qt5::Sql)
# The words of a crawl's progress.
vorlent_add_test(TestProgressTexts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProgressTexts.cpp LIBS vorlent_listings)
