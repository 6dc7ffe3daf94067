# What `cmake --install <build> --prefix <P>` (and `make install PREFIX=<P>`) puts in place:
#   <P>/bin/vorlent, <P>/bin/vorlent-parse, <P>/bin/vorlent-cli
#   <P>/share/vorlent/translations/*.qm      (the program also looks beside itself first)
#   <P>/share/applications/vorlent.desktop   (Exec names <P>/bin/vorlent)
#   <P>/share/icons/hicolor/{scalable,48x48,256x256}/apps/vorlent.{svg,png}
#   <P>/share/metainfo/app.vorlent.vorlent.metainfo.xml
# The folders are fixed as bin/ and share/: the program finds its translations through the
# relative path ../share/vorlent/translations from its own folder, whatever the prefix.

set(VORLENT_INSTALL_DATA share)
set(VORLENT_ICON_SOURCE ${CMAKE_SOURCE_DIR}/resources/images/vorlent.svg)
set(VORLENT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The PNG sizes of the icon theme, rendered from the SVG at build time so they never drift.
add_executable(vorlent-render-icon ${CMAKE_SOURCE_DIR}/cmake/render-icon.cpp)
target_link_libraries(vorlent-render-icon PRIVATE Qt5::Gui Qt5::Svg)
set_target_properties(vorlent-render-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(VORLENT_ICON_PNGS)
foreach(size 48 256)
    set(png ${VORLENT_ICON_DIR}/${size}x${size}/vorlent.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLENT_ICON_DIR}/${size}x${size}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:vorlent-render-icon> ${VORLENT_ICON_SOURCE} ${size} ${png}
        DEPENDS vorlent-render-icon ${VORLENT_ICON_SOURCE}
        COMMENT "Rendering the ${size} px icon"
        VERBATIM)
    list(APPEND VORLENT_ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${VORLENT_INSTALL_DATA}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vorlent_icons ALL DEPENDS ${VORLENT_ICON_PNGS})

install(TARGETS vorlent vorlent-parse vorlent-cli RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/ DESTINATION ${VORLENT_INSTALL_DATA}/vorlent/translations
    FILES_MATCHING PATTERN "*.qm")
install(FILES ${VORLENT_ICON_SOURCE} DESTINATION ${VORLENT_INSTALL_DATA}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/install/app.vorlent.vorlent.metainfo.xml
    DESTINATION ${VORLENT_INSTALL_DATA}/metainfo)

# The menu entry names the program by its full installed path, known only once the prefix is:
# `--prefix` may differ from the one the build was configured with.
install(CODE "
    set(VORLENT_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/vorlent\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLENT_INSTALL_DATA}/applications/vorlent.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/install/vorlent.desktop.in\" \"\${entry}\" @ONLY)
")
