# The keyword index and the listing read off the GUI thread against the statements of before.
vorlent_add_test(TestListingSearch SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestListingSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingTestTables.h LIBS vorlent_views Qt5::Sql)
# The keyword index made on its own thread in batches, stopped and resumed.
vorlent_add_test(TestIndexBuild SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestIndexBuild.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListingTestTables.h LIBS vorlent_views Qt5::Sql)
