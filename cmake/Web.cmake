# The browser build (Emscripten, scripts/web.sh): build-web/www/ holds every file the page needs
# and nothing else, so any static web server can serve that folder.
#
#   index.html, smile.css, loader.js   the page (web/): full screen, the loading picture, options
#   smile-safari.{js,wasm,data}.gz     the game's start-up code, the game, and its data packed
#                                      as the folder /assets, gzip-compressed (the page unpacks
#                                      them; their sizes in sizes.json)
#   sw.js, manifest.webmanifest        offline play and "add to home screen"; the icons
#
# Sounds go in compressed: every synthesised WAV is encoded to OGG (SDL_mixer's own decoder
# plays it), and the game plays `x.ogg` where a scene names `x.wav` and only the OGG is there.
set(SMILE_WEB_OUT ${CMAKE_BINARY_DIR}/www CACHE PATH "Folder of the page's files")
find_program(OGGENC oggenc)
if(NOT OGGENC)
  message(FATAL_ERROR "oggenc (Debian: vorbis-tools) is needed to compress the sounds for the browser")
endif()
if(NOT SMILE_HOST_TOOLS)
  message(FATAL_ERROR "the browser build needs SMILE_HOST_TOOLS: a build for this machine with soundgen and svg2png")
endif()

set(WEB_DATA ${CMAKE_BINARY_DIR}/webdata)
file(GLOB_RECURSE WEB_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
file(GLOB WEB_ANIM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/anim/*.json)
file(GLOB WEB_SCENES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
add_custom_command(
  OUTPUT ${WEB_DATA}/.stamp
  COMMAND ${CMAKE_COMMAND} -DSOUNDS=${SOUND_OUT} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${WEB_DATA}
          -DOGGENC=${OGGENC} -P ${CMAKE_SOURCE_DIR}/cmake/WebData.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_DATA}/.stamp
  DEPENDS ${SOUND_OUT}/.stamp ${WEB_ART} ${WEB_ANIM} ${WEB_SCENES} ${CMAKE_SOURCE_DIR}/cmake/WebData.cmake
  COMMENT "The browser's data: art, scenes, animations and OGG sounds")
add_custom_target(webdata DEPENDS ${WEB_DATA}/.stamp)
add_dependencies(webdata sounds)

file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
set_target_properties(smile-safari PROPERTIES SUFFIX ".js" LINK_DEPENDS ${WEB_DATA}/.stamp)
add_dependencies(smile-safari webdata)
target_link_options(smile-safari PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  # SDL's audio opens through these; without them the page stops before its first frame. (In a
  # response file: the generated build rules would mangle the dollar signs.)
  @${CMAKE_BINARY_DIR}/web-library-funcs.rsp
  # The frame loop hands control back to the browser once a frame (platform/main_loop.h).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 "-sASYNCIFY_IMPORTS=[\"smile_wait_frame\"]"
  # The player's records (SDL's preference path, /libsdl) live in the browser's IndexedDB.
  -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]"
  --preload-file ${WEB_DATA}@/assets)

# Icons for the home screen, rasterised from the game's icon by the host's svg2png.
set(WEB_ICON ${CMAKE_SOURCE_DIR}/assets/art/icon/smile-safari.svg)
set(WEB_ICONS)
foreach(size 192 512)
  set(png ${CMAKE_BINARY_DIR}/webicons/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/webicons
    COMMAND ${SMILE_HOST_TOOLS}/svg2png ${WEB_ICON} ${png} ${size}
    DEPENDS ${WEB_ICON} COMMENT "Web icon ${size}")
  list(APPEND WEB_ICONS ${png})
endforeach()

string(REPLACE ";" "|" WEB_ICONS_ARG "${WEB_ICONS}")  # lists pass to the script with | between items
file(GLOB WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(web ALL
  COMMAND ${CMAKE_COMMAND} -DOUT=${SMILE_WEB_OUT} -DPAGE=${CMAKE_SOURCE_DIR}/web -DBUILD=${CMAKE_BINARY_DIR}
          "-DGAME=smile-safari.js|smile-safari.wasm|smile-safari.data" "-DICONS=${WEB_ICONS_ARG}"
          -P ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
  DEPENDS smile-safari ${WEB_ICONS} ${WEB_PAGE} ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
  COMMENT "The page: ${SMILE_WEB_OUT}" VERBATIM)
