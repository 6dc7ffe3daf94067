# Start-up folders that cannot be created are reported, in order, and the window still opens.
vorlent_add_test(TestStartupFolders SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestStartupFolders.cpp LIBS vorlent_app)
vorlent_add_test(TestOpenAfterFirstFrame SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestOpenAfterFirstFrame.cpp LIBS vorlent_app)
