# Sounds: each assets/audio/<name>.score is rendered by the synth tool into resources/Audio020/<name>.wav
# (16-bit stereo PCM at 44100 Hz). A test checks every baked file for clipping, and loops for their seam.
add_executable(quillmoor-synth
  ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Room.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Score.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Voices.cpp)
set_target_properties(quillmoor-synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB SOUND_SCORES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/audio/*.score)
set(SOUND_LOOPS "")
set(SOUND_ONCE "")
foreach(score IN LISTS SOUND_SCORES)
  get_filename_component(name ${score} NAME_WE)
  set(wav ${QUILLMOOR_RESOURCES}/Audio020/${name}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLMOOR_RESOURCES}/Audio020
    COMMAND quillmoor-synth ${score} ${wav}
    DEPENDS ${score} quillmoor-synth
    COMMENT "Baking ${wav}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${wav})
  file(STRINGS ${score} looping REGEX "^loop[ \t]+yes")
  if(looping)
    list(APPEND SOUND_LOOPS ${wav})
  else()
    list(APPEND SOUND_ONCE ${wav})
  endif()
endforeach()
if(SOUND_SCORES)
  add_test(NAME baked_sounds COMMAND quillmoor-synth --check --loop ${SOUND_LOOPS} --once ${SOUND_ONCE})
endif()
