vorlent_add_bench(BenchListing SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchListing.cpp ${CMAKE_CURRENT_LIST_DIR}/ListingRows.h LIBS vorlent_views vorlent_storage Qt5::Sql)
# The window's Data page listing while a keyword is typed, under a keyword and under the date filter.
vorlent_add_bench(BenchListingWindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchListingWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingRows.h ${CMAKE_CURRENT_LIST_DIR}/ListingWindowPage.h
    LIBS vorlent_views vorlent_storage Qt5::Sql Qt5::Widgets)
# The keyword index made on its own thread while the event loop is pinged and rows are saved.
vorlent_add_bench(BenchIndexBuild SOURCES ${CMAKE_CURRENT_LIST_DIR}/BenchIndexBuild.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingRows.h ${CMAKE_CURRENT_LIST_DIR}/ListingWindowPage.h
    LIBS vorlent_views vorlent_storage Qt5::Sql Qt5::Widgets)
