vorlent_add_test(TestLoopbackStorefront SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestLoopbackStorefront.cpp
    LIBS Qt5::Network PkgConfig::ZLIB)
vorlent_add_test(TestDecoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDecoder.cpp LIBS vorlent_engine)
vorlent_add_test(TestEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngine.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
vorlent_add_test(TestBrowser SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestBrowser.cpp LIBS vorlent_browser Qt5::WebEngineWidgets)
vorlent_add_test(TestCookieStore SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCookieStore.cpp
    LIBS vorlent_engine vorlent_storage)
vorlent_add_test(TestEngineProxy SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngineProxy.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
vorlent_add_test(TestDownloaderRequest SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDownloaderRequest.cpp LIBS vorlent_engine)
# A setting changed while the engine runs reaches it through Settings::changed.
vorlent_add_test(TestEngineSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngineSettings.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
vorlent_add_test(TestStatusBook SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestStatusBook.cpp
    LIBS vorlent_engine vorlent_storage vorlent_logging)
# The delivery place of a storefront, put in force through its location picker and checked on every page.
vorlent_add_test(TestDeliveryPlace SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestDeliveryPlace.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# Error pages, cut pages and pages in other charsets end as failures or are read whole.
vorlent_add_test(TestEngineFailures SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEngineFailures.cpp
    LIBS vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# A page whose script never returns fails at the page loader's deadline; SIGTERM still ends the program.
vorlent_add_test(TestPageLoaderScripts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPageLoaderScripts.cpp
    LIBS vorlent_browser vorlent_base vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# The downloader and the web engine send one browser's headers and share one cookie jar.
vorlent_add_test(TestWebIdentity SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWebIdentity.cpp
    LIBS vorlent_browser vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# A reviews listing whose further pages only its page's script serves is read through the page loader.
vorlent_add_test(TestReviewsPressNext SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestReviewsPressNext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcherPages.h
    LIBS vorlent_browser vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
