vorlent_add_test(TestCipherDriver SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCipherDriver.cpp LIBS vorlent_storage Qt5::Sql)
vorlent_add_test(TestDatabase SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDatabase.cpp LIBS vorlent_storage Qt5::Sql)
# Links QtWebKit (and with it the system SQLite) to prove our SQLCipher copy stays private.
vorlent_add_test(TestEncryptedFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEncryptedFile.cpp
    LIBS vorlent_storage Qt5::Sql Qt5::Widgets Qt5::WebKitWidgets)
vorlent_add_test(TestColumnTables SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestColumnTables.cpp LIBS vorlent_storage Qt5::Sql)
vorlent_add_test(TestProductHistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProductHistory.cpp LIBS vorlent_storage Qt5::Sql)
