# Layers only look down: run as `cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake` (a ctest).
# Each rule: folder, then what its files must not include. Prints every offending line.
set(rules
  "platform/core|platform/physics/|platform/audio/|platform/input/|platform/render/|platform/sdl/|platform/headless/|platform/ads/|SDL"
  "platform/physics|platform/audio/|platform/render/|platform/ads/|platform/sdl/|SDL"
  "platform/audio|platform/physics/|platform/render/|platform/ads/|platform/sdl/|platform/headless/"
  "platform/render|platform/sdl/|platform/headless/|SDL"
  "treatment|tools/"
)
set(found 0)
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      foreach(bad IN LISTS parts)
        if(line MATCHES "[<\"]${bad}")
          file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
          message("${rel}: ${line}  (${folder}/ must not include ${bad}...)")
          math(EXPR found "${found} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} include(s) that look up a layer")
endif()
