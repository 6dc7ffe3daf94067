# Developer program: runs a page parser on a saved page and prints JSON, or a fill report of a folder.
add_executable(vorlent-parse ${CMAKE_CURRENT_LIST_DIR}/vorlent-parse.cpp ${CMAKE_CURRENT_LIST_DIR}/FillReport.cpp)
target_link_libraries(vorlent-parse PRIVATE vorlent_parsers vorlent_records vorlent_sites Qt5::Core)
set_target_properties(vorlent-parse PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_include_directories(vorlent-parse PRIVATE ${CMAKE_CURRENT_LIST_DIR})
