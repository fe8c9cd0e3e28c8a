# Install layout, desktop integration and the Debian package.
#
#   <prefix>/bin/smile-safari
#   <prefix>/share/smile-safari/{scenes,art,anim,sounds}   the game's data folder
#   <prefix>/share/applications/smile-safari.desktop
#   <prefix>/share/icons/hicolor/{scalable,256x256,48x48}/apps/smile-safari.{svg,png}
#
# The game finds its data folder as <its folder>/../share/smile-safari, so bin/ and share/ are
# fixed names here rather than GNUInstallDirs variables that could drift apart.

set(SMILE_DATA share/smile-safari)

install(TARGETS smile-safari RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${SMILE_DATA}/scenes FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/art/ DESTINATION ${SMILE_DATA}/art FILES_MATCHING PATTERN "*.svg")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/anim/ DESTINATION ${SMILE_DATA}/anim FILES_MATCHING PATTERN "*.json")
install(DIRECTORY ${SOUND_OUT}/ DESTINATION ${SMILE_DATA}/sounds FILES_MATCHING PATTERN "*.wav")

# The scene folder's listing, for places where a folder cannot be listed (an application
# package); on a desktop the folder itself is listed.
file(GLOB SCENE_FILES RELATIVE ${CMAKE_SOURCE_DIR}/scenes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
list(SORT SCENE_FILES)
list(JOIN SCENE_FILES "\n" SCENE_LIST)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/scenes-files.txt CONTENT "${SCENE_LIST}\n")
install(FILES ${CMAKE_BINARY_DIR}/packaging/scenes-files.txt DESTINATION ${SMILE_DATA}/scenes RENAME files.txt)

# Desktop entry and icon: the SVG, and PNG sizes rasterised at build time with SDL_image.
set(SMILE_ICON ${CMAKE_SOURCE_DIR}/assets/art/icon/smile-safari.svg)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/smile-safari.desktop DESTINATION share/applications)
install(FILES ${SMILE_ICON} DESTINATION share/icons/hicolor/scalable/apps)
add_executable(svg2png ${CMAKE_SOURCE_DIR}/packaging/svg2png.cpp)
target_link_libraries(svg2png PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(ICON_PNGS)
foreach(size 48 256)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/smile-safari.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND svg2png ${SMILE_ICON} ${png} ${size}
    DEPENDS svg2png ${SMILE_ICON}
    COMMENT "Icon ${size}x${size}")
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_PNGS})

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME smile-safari)
set(CPACK_PACKAGE_VENDOR "Smile Safari team")
set(CPACK_PACKAGE_CONTACT "Smile Safari team <team@smile-safari.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animal dentist game for young children")
set(CPACK_PACKAGE_DESCRIPTION
  "A touch-screen game for young children: you are the dentist of the animals. Drag the tools onto the teeth of a crocodile, a lion, a panda and a dog. No text to read; nothing is saved.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  # The run-time libraries the binary links, with the versions it needs (SDL2, SDL_image,
  # SDL_mixer, Box2D, the C and C++ run-times).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # SDL_image 2.6 brings the sized SVG loader the game draws with.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.0.18), libsdl2-image-2.0-0 (>= 2.6.0), libsdl2-mixer-2.0-0 (>= 2.0.4), libbox2d2 (>= 2.4), libstdc++6 (>= 11)")
endif()
include(CPack)
