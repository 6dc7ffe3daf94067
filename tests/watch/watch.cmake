# The watches: a scripted series of product pages and its alerts on the real engine.
vorlent_add_test(TestWatchAlerts SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestWatchAlerts.cpp ${CMAKE_CURRENT_LIST_DIR}/WatchCrawl.h
    LIBS vorlent_watch vorlent_browser vorlent_engine vorlent_storage vorlent_settings Qt5::Widgets)
