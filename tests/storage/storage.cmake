vorlent_add_test(TestCipherDriver SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCipherDriver.cpp LIBS vorlent_storage Qt5::Sql)
vorlent_add_test(TestDatabase SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDatabase.cpp LIBS vorlent_storage Qt5::Sql)
# Runs the web engine and the system SQLite beside ours to prove our SQLCipher copy stays private.
vorlent_add_test(TestEncryptedFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEncryptedFile.cpp
    LIBS vorlent_storage Qt5::Sql Qt5::Widgets Qt5::WebEngineWidgets)
vorlent_add_test(TestColumnTables SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestColumnTables.cpp LIBS vorlent_storage Qt5::Sql)
# The README's sqlcipher recipe, as printed, against a file made by the program.
vorlent_add_test(TestReadmeRecipe SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestReadmeRecipe.cpp
    LIBS vorlent_storage vorlent_base Qt5::Sql)
target_compile_definitions(TestReadmeRecipe PRIVATE VORLENT_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
vorlent_add_test(TestProductHistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductHistory.cpp LIBS vorlent_storage Qt5::Sql)
# The columns of the buy box and the other fields a page shows beyond the price, old files included.
vorlent_add_test(TestProductFieldColumns SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductFieldColumns.cpp
    LIBS vorlent_storage Qt5::Sql)
