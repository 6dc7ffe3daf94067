# `make package` (cpack in the build folder) makes a Debian package of what `cmake --install` puts
# in place, under /usr: the programs, the translations, the menu entry, the icons and the
# AppStream file. Its Depends line is what dpkg-shlibdeps finds the installed programs link, so it
# follows the libraries the build uses without a list kept by hand.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlent)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop crawler for the Amazon storefronts of twenty countries")
set(CPACK_PACKAGE_DESCRIPTION
    "VORLENT collects search results, bestseller lists, product pages, sponsored carousels,\n\
reviews, questions and product images into a local encrypted database, shows them in\n\
paged tables and exports them to spreadsheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvane <packages@vorlent.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorlent.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons are SVG, read through Qt's image plugin, which no program links (the linker drops the
# Svg library, whose symbols the program does not call): named here, it joins what shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt5svg5)
# The Chinese manual and window texts read best with a CJK font; Qt's own dialogs are translated
# by its translations package. Neither is linked, so neither is a dependency.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qttranslations5-l10n")

# Debian wants the licence of every package in its documentation folder.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/vorlent RENAME copyright)

include(CPack)
