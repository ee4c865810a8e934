# SPDX-License-Identifier: MIT
# CPack settings for the Debian package: `cpack -G DEB` in a build folder
# makes varnhlot3_<version>_<arch>.deb from what `cmake --install` puts in
# place, under /usr.

set(CPACK_PACKAGE_NAME varnhlot3)
set(CPACK_PACKAGE_VENDOR "Kamayuki Softworks")
set(CPACK_PACKAGE_CONTACT "Varnhlot3 packagers <packages@varnhlot3.example>")
# The one version: the project's, which --version and the metainfo show too.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stage editor for a sliding-on-ice puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnhlot3 draws the 22 x 22 map of a puzzle-game stage: pick one of ten\n"
    "map chips from the palette, click the map to place it, and save the stage\n"
    "as a one-line .st2 file that the game plays. The user interface is in\n"
    "Japanese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# An editor of the game's stages, not a game: it makes a game's data as a
# text editor makes a program's source, so "editors" (Debian keeps Tiled,
# the tile-map editor, in "utils", which would fit too), and the desktop
# entry's category is Development to match.
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")

# The shared libraries (Qt 6, the C++ runtime) come from dpkg-shlibdeps when
# dpkg-dev is there. The xcb platform plugin ships in libqt6gui6, so no
# plugin package is needed. What the program loads by name rather than by
# linking has to be listed by hand: the Japanese font its windows are laid
# out for.
set(varnhlot_runtime_depends "fonts-ipafont-gothic")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${varnhlot_runtime_depends}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libdeflate0, libstdc++6, libc6, ${varnhlot_runtime_depends}")
endif()

# Only recommended, as the editor runs without them: Qt's Wayland platform
# plugin, so that it runs natively in a Wayland session rather than through
# XWayland (on an X11 desktop the xcb plugin in libqt6gui6 is all it needs),
# and Qt's own Japanese texts, without which the file dialogs' and message
# boxes' buttons are in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# No maintainer scripts for the file type and the menu entry: the file
# triggers of shared-mime-info (/usr/share/mime/packages) and
# desktop-file-utils (/usr/share/applications) rebuild the MIME and desktop
# databases whenever a package puts files there or takes them away. A
# postinst calling update-mime-database would only run it twice.

include(CPack)
