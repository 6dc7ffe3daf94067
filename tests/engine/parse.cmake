vorlent_add_test(TestParseDispatcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcherPages.h LIBS vorlent_engine)
vorlent_add_test(TestParseDispatcherEndToEnd SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcherEndToEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcherPages.h LIBS vorlent_engine)
vorlent_add_test(TestParseOutcome SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestParseOutcome.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestParseDispatcherPages.h LIBS vorlent_engine)
vorlent_add_test(TestPageWriter SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPageWriter.cpp
    LIBS vorlent_engine vorlent_storage Qt5::Sql)
vorlent_add_test(TestReviewOrder SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestReviewOrder.cpp LIBS vorlent_engine)
