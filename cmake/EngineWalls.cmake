# The engine's libraries (SDL2, SDL2_image, SDL2_mixer, libvorbisfile, Box2D, nlohmann-json) are
# private to `platform`: game code reaches them only through platform/'s own headers.
#
# Their include folders are not on a game target's path. Headers the compiler finds on the
# system path anyway (<SDL2/SDL.h>, <vorbis/vorbisfile.h>, <box2d/box2d.h>, <nlohmann/json.hpp>
# in /usr/include) are shadowed for game targets by stubs that stop the build with a message
# saying so.
# smile_game_target(<target>) puts a target behind the wall; the ctest `GameCode.Cannot...`
# probes prove it by building a tiny game file for each library (they must fail).

set(SMILE_WALL_DIR ${CMAKE_BINARY_DIR}/engine-wall)
set(SMILE_WALL_MESSAGE "game code reaches SDL, Vorbis, Box2D and JSON only through platform/ headers")

find_path(SMILE_SDL2_PARENT SDL2/SDL.h)
find_path(SMILE_VORBIS_PARENT vorbis/vorbisfile.h)
find_path(SMILE_BOX2D_PARENT box2d/box2d.h)
find_path(SMILE_JSON_PARENT nlohmann/json.hpp)

function(_smile_shadow parent subdir also_flat)
  if(NOT parent)
    return()
  endif()
  file(GLOB_RECURSE headers RELATIVE ${parent} ${parent}/${subdir}/*)
  foreach(h IN LISTS headers)
    set(stubs ${SMILE_WALL_DIR}/${h})
    if(also_flat)
      get_filename_component(flat ${h} NAME)
      list(APPEND stubs ${SMILE_WALL_DIR}/${flat})
    endif()
    foreach(stub IN LISTS stubs)
      if(NOT EXISTS ${stub})
        file(WRITE ${stub} "#error \"${SMILE_WALL_MESSAGE} (${h})\"\n")
      endif()
    endforeach()
  endforeach()
endfunction()

_smile_shadow("${SMILE_SDL2_PARENT}" SDL2 TRUE)      # <SDL2/SDL.h> and <SDL.h>
_smile_shadow("${SMILE_VORBIS_PARENT}" vorbis FALSE)
_smile_shadow("${SMILE_BOX2D_PARENT}" box2d FALSE)
_smile_shadow("${SMILE_JSON_PARENT}" nlohmann FALSE)

function(smile_game_target target)
  target_include_directories(${target} BEFORE PRIVATE ${SMILE_WALL_DIR})
endfunction()

# One probe per library: a game file that includes it. Each must fail to build, with the
# wall's message. Built on demand only (by its test), never as part of the normal build.
function(smile_wall_probes)
  set(probes "SDL:SDL.h" "SDLImage:SDL_image.h" "SDLMixer:SDL_mixer.h" "SDLPath:SDL2/SDL.h"
             "Vorbis:vorbis/vorbisfile.h" "Box2D:box2d/box2d.h" "Json:nlohmann/json.hpp")
  foreach(p IN LISTS probes)
    string(REPLACE ":" ";" parts ${p})
    list(GET parts 0 name)
    list(GET parts 1 header)
    set(src ${CMAKE_BINARY_DIR}/engine-wall-probes/${name}.cpp)
    file(WRITE ${src}.in "#include \"platform/platform.h\"\n#include <${header}>\nint probe${name}() { return 0; }\n")
    configure_file(${src}.in ${src} COPYONLY)
    add_library(wall_probe_${name} OBJECT EXCLUDE_FROM_ALL ${src})
    target_include_directories(wall_probe_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    smile_game_target(wall_probe_${name})
    add_test(NAME GameCode.CannotInclude${name}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target wall_probe_${name})
    set_tests_properties(GameCode.CannotInclude${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "only through platform/ headers"
      RESOURCE_LOCK engine-wall-probes)
  endforeach()
  # The control: the same file without the library builds, so the probes fail for the wall.
  set(src ${CMAKE_BINARY_DIR}/engine-wall-probes/Control.cpp)
  file(WRITE ${src}.in "#include \"platform/platform.h\"\nint probeControl() { return 0; }\n")
  configure_file(${src}.in ${src} COPYONLY)
  add_library(wall_probe_Control OBJECT EXCLUDE_FROM_ALL ${src})
  target_include_directories(wall_probe_Control PRIVATE ${CMAKE_SOURCE_DIR})
  smile_game_target(wall_probe_Control)
  add_test(NAME GameCode.PlatformHeadersAloneBuild
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target wall_probe_Control)
  set_tests_properties(GameCode.PlatformHeadersAloneBuild PROPERTIES RESOURCE_LOCK engine-wall-probes)
endfunction()

# Includes that would look up a layer (core at physics, audio, input, render or SDL; physics
# and audio at each other or at render; treatment at the tools).
function(smile_layer_test)
  add_test(NAME Layers.OnlyLookDown
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  # The check itself: a small tree whose core looks up at physics and audio (the cycle the
  # engine used to have) fails it, naming both includes.
  set(probe ${CMAKE_BINARY_DIR}/layer-probe)
  file(WRITE ${probe}/platform/core/engine_impl.h
       "#include \"platform/physics/physics.h\"\n#include \"platform/audio/audio.h\"\n")
  add_test(NAME Layers.CoreLookingUpFails
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${probe} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(Layers.CoreLookingUpFails PROPERTIES
    PASS_REGULAR_EXPRESSION "platform/core/engine_impl.h: #include \"platform/physics/physics.h\".*platform/core/engine_impl.h: #include \"platform/audio/audio.h\".*2 include")
endfunction()
