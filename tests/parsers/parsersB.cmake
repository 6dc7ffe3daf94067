vorlent_add_test(TestProductParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductParser.cpp LIBS vorlent_parsers)
vorlent_add_test(TestReviewsParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestReviewsParser.cpp LIBS vorlent_parsers)
vorlent_add_test(TestQuestionsParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestQuestionsParser.cpp LIBS vorlent_parsers)
vorlent_add_test(TestImagesParser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestImagesParser.cpp LIBS vorlent_parsers)
# The header's location picker: its token and page, on our own pages and the real ones.
vorlent_add_test(TestLocationPicker SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLocationPicker.cpp LIBS vorlent_parsers)
vorlent_add_test(TestReviewFields SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestReviewFields.cpp LIBS vorlent_parsers vorlent_sites)
# What a product page shows beyond its price and details, on real pages and our own.
vorlent_add_test(TestProductFields SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductFields.cpp LIBS vorlent_parsers)
target_include_directories(TestProductFields PRIVATE ${CMAKE_SOURCE_DIR}/tools)
