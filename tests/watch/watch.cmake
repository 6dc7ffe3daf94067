# The watches: a scripted series of product pages and its alerts on the real engine.
vorlent_add_test(TestWatchAlerts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWatchAlerts.cpp ${CMAKE_CURRENT_LIST_DIR}/WatchCrawl.h
    LIBS vorlent_watch vorlent_browser vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# Rank tracking of a keyword watch over a series of search crawls.
vorlent_add_test(TestWatchRanks SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWatchRanks.cpp ${CMAKE_CURRENT_LIST_DIR}/WatchCrawl.h
    LIBS vorlent_watch vorlent_browser vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
# The alerts' webhook against a loopback HTTPS receiver.
vorlent_add_test(TestWebhook SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWebhook.cpp
    LIBS vorlent_watch vorlent_storage Qt5::Network)
# The Rank window of a keyword crawled five times, its CSV file, the Watches panel and a removed watch restored from the Trash.
vorlent_add_test(TestWatchWindows SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWatchWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/WatchCrawl.h
    LIBS vorlent_app vorlent_watch vorlent_browser Qt5::Charts Qt5::Widgets)
# The rules' pure parts.
vorlent_add_test(TestWatchRules SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWatchRules.cpp LIBS vorlent_watch)
