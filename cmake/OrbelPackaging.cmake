# The Debian package: `cpack -G DEB` in the build folder (after building) writes orbel_<version>_<arch>.deb.
# Shared-library dependencies are read from the binaries; what they start or read at run time is named here.
set(CPACK_PACKAGE_NAME orbel)
set(CPACK_PACKAGE_VENDOR "Orbel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Study companion: circle anything on screen to have it explained")
set(CPACK_PACKAGE_DESCRIPTION "Hold Alt and circle anything on screen: the region is captured, and the explanation
appears in a floating panel beside it, with matching lecture clips in an island at the top of the screen. Includes
the local development service that the default server address points at.")
set(CPACK_PACKAGE_CONTACT "Orbel Zizeriv developers <dev@orbel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The OCR model the development service reads circled text with, and the layer-shell library the windows stand on
# in a Wayland session (linked, but named so that the package says so whatever the build machine's tools find).
# Recommended: the keyring that keeps the session,
# the screenshot tool the capture falls back on, the accessibility bus.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng, libgtk-layer-shell0 (>= 0.6)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, scrot, at-spi2-core")
set(CPACK_GENERATOR DEB)
include(CPack)
