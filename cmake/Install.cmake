# Install layout, desktop integration, the manual page, the AppStream metainfo and the Debian
# package.
#
#   <prefix>/games/smile-safari                            the game, stripped
#   <prefix>/share/smile-safari/{scenes,art,anim,sounds}   the game's data folder
#   <prefix>/share/applications/smile-safari.desktop       Exec= names <prefix>/games/smile-safari
#   <prefix>/share/icons/hicolor/{scalable,256x256,48x48}/apps/smile-safari.{svg,png}
#   <prefix>/share/man/man6/smile-safari.6.gz
#   <prefix>/share/metainfo/org.smilesafari.game.metainfo.xml
#   <prefix>/share/doc/smile-safari{,-data}/{copyright,changelog.gz}
#
# Two components, which are the two Debian packages: `game` (smile-safari, for the machine's
# architecture: the program, its menu entry, icon, manual page and metainfo) and `data`
# (smile-safari-data, for all architectures: the data folder, most of the size).
#
# The game finds its data folder as <its folder>/../share/smile-safari, so games/ and share/ are
# fixed names here rather than GNUInstallDirs variables that could drift apart. games/ is where
# Debian puts games (/usr/games is on every player's PATH).

set(SMILE_BIN games)
set(SMILE_DATA share/smile-safari)
set(SMILE_APPID org.smilesafari.game)
set(SMILE_HOMEPAGE "https://smilesafari.org" CACHE STRING
  "The game's web site: the metainfo's home page; the build's screenshots are published below it")
set(PKG_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS smile-safari RUNTIME DESTINATION ${SMILE_BIN} COMPONENT game)
# Installed without its debugging information and the compiler's notes (as Debian strips).
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SMILE_BIN}/smile-safari\" COMMAND_ERROR_IS_FATAL ANY)" COMPONENT game)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${SMILE_DATA}/scenes COMPONENT data FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/art/ DESTINATION ${SMILE_DATA}/art COMPONENT data FILES_MATCHING PATTERN "*.svg")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/anim/ DESTINATION ${SMILE_DATA}/anim COMPONENT data FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${SOUND_OUT}/ DESTINATION ${SMILE_DATA}/sounds COMPONENT data FILES_MATCHING PATTERN "*.wav")

# The scene folder's listing, for places where a folder cannot be listed (an application
# package); on a desktop the folder itself is listed.
file(GLOB SCENE_FILES RELATIVE ${CMAKE_SOURCE_DIR}/scenes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
list(SORT SCENE_FILES)
list(JOIN SCENE_FILES "\n" SCENE_LIST)
file(GENERATE OUTPUT ${PKG_OUT}/scenes-files.list CONTENT "${SCENE_LIST}\n")
install(FILES ${PKG_OUT}/scenes-files.list DESTINATION ${SMILE_DATA}/scenes RENAME files.list COMPONENT data)

# Desktop entry, with the installed game's full path (games/ need not be on the PATH of a
# ~/.local install), written when installing, when the prefix is known.
set(desktop_code [=[
  file(READ "@CMAKE_SOURCE_DIR@/packaging/smile-safari.desktop" entry)
  if(NOT entry MATCHES "\nExec=smile-safari\n")
    message(FATAL_ERROR "packaging/smile-safari.desktop: Exec=smile-safari not found")
  endif()
  string(REPLACE "\nExec=smile-safari\n" "\nExec=${CMAKE_INSTALL_PREFIX}/@SMILE_BIN@/smile-safari\n" entry "${entry}")
  # One folder per destination: installs to two places may run at once (the tests do).
  string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(WRITE "@PKG_OUT@/installed/${destination}/smile-safari.desktop" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
       FILES "@PKG_OUT@/installed/${destination}/smile-safari.desktop")
]=])
string(CONFIGURE "${desktop_code}" desktop_code @ONLY)
install(CODE "${desktop_code}" COMPONENT game)

# Icon: the SVG, and PNG sizes rasterised at build time with SDL_image.
set(SMILE_ICON ${CMAKE_SOURCE_DIR}/assets/art/icon/smile-safari.svg)
install(FILES ${SMILE_ICON} DESTINATION share/icons/hicolor/scalable/apps COMPONENT game)
add_executable(svg2png ${CMAKE_SOURCE_DIR}/packaging/svg2png.cpp)
target_link_libraries(svg2png PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(ICON_PNGS)
foreach(size 48 256)
  set(png ${PKG_OUT}/icons/${size}x${size}/smile-safari.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKG_OUT}/icons/${size}x${size}
    COMMAND svg2png ${SMILE_ICON} ${png} ${size}
    DEPENDS svg2png ${SMILE_ICON}
    COMMENT "Icon ${size}x${size}")
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_PNGS})

# The release: packaging/changelog (Debian's format) names the version and its date; it must be
# the project's version, which the manual page, the metainfo and the package carry.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog CHANGELOG_LINES)
list(GET CHANGELOG_LINES 0 changelog_head)
if(NOT changelog_head MATCHES "^smile-safari \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is not 'smile-safari (VERSION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: its latest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(release_date "")
foreach(line ${CHANGELOG_LINES})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" n)
    if(n EQUAL 1)
      set(day 0${day})
    endif()
    if(month LESS 10)
      set(month 0${month})
    endif()
    set(release_date ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT release_date)
  message(FATAL_ERROR "packaging/changelog: no date in the latest entry's trailer line")
endif()
set(SMILE_RELEASE_DATE ${release_date})

# Documentation: the copyright file, the changelog and the manual page (section 6, games),
# compressed as Debian ships them.

configure_file(${CMAKE_SOURCE_DIR}/packaging/smile-safari.6 ${PKG_OUT}/smile-safari.6 @ONLY)
foreach(doc smile-safari.6 changelog)
  if(doc STREQUAL changelog)
    set(src ${CMAKE_SOURCE_DIR}/packaging/changelog)
  else()
    set(src ${PKG_OUT}/${doc})
  endif()
  add_custom_command(
    OUTPUT ${PKG_OUT}/gz/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKG_OUT}/gz
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${PKG_OUT}/gz/${doc}
    COMMAND gzip -9nf ${PKG_OUT}/gz/${doc}
    DEPENDS ${src}
    COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(docs ALL DEPENDS ${PKG_OUT}/gz/smile-safari.6.gz ${PKG_OUT}/gz/changelog.gz)
install(FILES ${PKG_OUT}/gz/smile-safari.6.gz DESTINATION share/man/man6 COMPONENT game)
# Each package has its own documentation folder with both files.
foreach(component game data)
  if(component STREQUAL game)
    set(doc_dir share/doc/smile-safari)
  else()
    set(doc_dir share/doc/smile-safari-data)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${PKG_OUT}/gz/changelog.gz DESTINATION ${doc_dir}
          COMPONENT ${component})
endforeach()

# Screenshots for software centres, taken by the game itself (--screenshot-dir) at build time:
# the waiting hall and a treatment room half-way, at 1280x720. They are published below
# SMILE_HOMEPAGE, where the metainfo points; the package does not carry them.
option(SMILE_SCREENSHOTS "Take the metainfo's screenshots at build time" ON)
set(SHOT_W 1280)
set(SHOT_H 720)
if(SMILE_SCREENSHOTS AND NOT SMILE_SANITIZE AND NOT SMILE_FUZZ)
  set(SHOTS ${PKG_OUT}/screenshots/hall.png ${PKG_OUT}/screenshots/room.png)
  add_custom_command(
    OUTPUT ${SHOTS}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PKG_OUT}/screenshots/all
    COMMAND smile-safari --headless --seed 3 --autoplay --seconds 26 --window ${SHOT_W}x${SHOT_H}
            --screenshot-dir ${PKG_OUT}/screenshots/all
    COMMAND ${CMAKE_COMMAND} -DDIR=${PKG_OUT}/screenshots -P ${CMAKE_SOURCE_DIR}/packaging/pick_screenshots.cmake
    DEPENDS smile-safari sounds ${CMAKE_SOURCE_DIR}/packaging/pick_screenshots.cmake
    COMMENT "Screenshots for the metainfo"
    VERBATIM)
  add_custom_target(screenshots ALL DEPENDS ${SHOTS})
endif()

# AppStream metainfo: what software centres show (summary, description, screenshots, the
# content rating) and the desktop entry they launch.
configure_file(${CMAKE_SOURCE_DIR}/packaging/smile-safari.metainfo.xml
  ${PKG_OUT}/${SMILE_APPID}.metainfo.xml @ONLY)
install(FILES ${PKG_OUT}/${SMILE_APPID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)

# What the package carries, checked as software centres and Debian's tools see it
# (packaging/package_test.sh). Not in the sanitizer build, which installs nothing.
if(SMILE_BUILD_TESTS AND NOT SMILE_SANITIZE AND NOT SMILE_FUZZ)
  foreach(check metainfo manual-page lintian)
    add_test(NAME package.${check}
      COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/package_test.sh ${check} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(package.${check} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  # cpack builds the build tree's preinstall target first: not at the same time as the tests
  # that build the wall probes in the same tree.
  set_tests_properties(package.lintian PROPERTIES RESOURCE_LOCK engine-wall-probes)
endif()

# The Debian packages: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME smile-safari)
set(CPACK_PACKAGE_VENDOR "Smile Safari team")
set(CPACK_PACKAGE_CONTACT "Smile Safari team <team@smile-safari.invalid>")
# Each package's description: its summary line, then the long text, which cpack indents (with
# " ." between paragraphs); lines stay under 80 columns. CPACK_PACKAGE_DESCRIPTION_SUMMARY is
# left unset, or cpack would put that one summary before both.
set(CPACK_DEBIAN_GAME_DESCRIPTION "animal dentist game for young children
In Smile Safari a young child is the dentist of the animals. A crocodile,
a lion, a panda and a dog wait in turn in the waiting hall; a tap sends the
patient into its treatment room, where the child drags one tool at a time
onto its teeth: tweezers for bones, a toothbrush, drills, a laser, a
magnifier and a spray for germs, pliers, new teeth, paste and a fan.

Each tool fills a progress bar and the patient beams when it is done. The
game is played with one finger or the mouse, needs no reading, and shows a
hand with the next move after a pause. Grown-ups can switch the music and
the sound effects off behind a small sum.

The game shows a marked advert banner and a full-screen advert after each
treatment; in this package they are local stand-ins: nothing is fetched,
sent or saved.")
set(CPACK_DEBIAN_DATA_DESCRIPTION "animal dentist game for young children - data
This package holds the data of Smile Safari, the same on every
architecture: the scenes of the waiting hall and the four treatment rooms,
the art (SVG), the animations and the synthesised sounds.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME smile-safari)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME smile-safari-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "smile-safari-data (= ${PROJECT_VERSION})")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SMILE_HOMEPAGE})
# A cross build packages for its target (the toolchain's multiarch triplet, e.g.
# aarch64-linux-gnu -> arm64), not for the machine that builds.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT deb_arch)
    message(FATAL_ERROR "no Debian architecture for the target ${CMAKE_LIBRARY_ARCHITECTURE}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  # The run-time libraries the binary links, with the versions it needs (SDL2, SDL_image,
  # SDL_mixer, libvorbisfile, Box2D, the C and C++ run-times).
  set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
else()
  # SDL_image 2.6 brings the sized SVG loader the game draws with.
  string(APPEND CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    ", libsdl2-2.0-0 (>= 2.0.18), libsdl2-image-2.0-0 (>= 2.6.0), libsdl2-mixer-2.0-0 (>= 2.0.4), libvorbisfile3 (>= 1.3), libbox2d2 (>= 2.4), libstdc++6 (>= 11)")
endif()
include(CPack)
