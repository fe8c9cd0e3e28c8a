# Lays out the browser's data folder OUT as the game's data folder: scenes/, art/, anim/ from
# the source tree SOURCE, and sounds/ as OGG encoded from the WAV files in SOUNDS.
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/scenes/ DESTINATION ${OUT}/scenes FILES_MATCHING PATTERN "*.json")
file(COPY ${SOURCE}/assets/art/ DESTINATION ${OUT}/art FILES_MATCHING PATTERN "*.svg")
file(COPY ${SOURCE}/assets/anim/ DESTINATION ${OUT}/anim FILES_MATCHING PATTERN "*.json")
file(MAKE_DIRECTORY ${OUT}/sounds)
file(GLOB wavs ${SOUNDS}/*.wav)
foreach(wav ${wavs})
  get_filename_component(name ${wav} NAME_WE)
  # Quality 3 (about 110 kbit/s stereo): the synthesised sounds stay clean.
  execute_process(COMMAND ${OGGENC} -Q -q 3 -o ${OUT}/sounds/${name}.ogg ${wav} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "oggenc failed on ${wav}")
  endif()
endforeach()
