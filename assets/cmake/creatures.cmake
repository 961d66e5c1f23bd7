# Creature art: the creature sheets, the world boss, the curse shade and the capture scenes are drawn
# by tools/creature_art from the roster table assets/creatures.tsv. One step draws every SVG source
# (with the shared defs injected), rewriting only those whose drawing changed; one rule a picture then
# rasterises it, so ninja bakes them side by side and only the pictures that changed.
set(CREATURE_ART ${CMAKE_SOURCE_DIR}/tools/creature_art)
set(CREATURE_SVG ${CMAKE_BINARY_DIR}/creature_art)
file(GLOB CREATURE_ART_KIT CONFIGURE_DEPENDS ${CREATURE_ART}/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CREATURE_ART}/catalogue.py
             ${CMAKE_SOURCE_DIR}/assets/creatures.tsv)
execute_process(COMMAND ${Python3_EXECUTABLE} -S ${CREATURE_ART}/catalogue.py --list
                OUTPUT_VARIABLE CREATURE_PICTURES OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" CREATURE_PICTURES "${CREATURE_PICTURES}")
set(CREATURE_SOURCES "")
foreach(picture IN LISTS CREATURE_PICTURES)
  list(APPEND CREATURE_SOURCES ${CREATURE_SVG}/${picture}.svg)
endforeach()
add_custom_command(OUTPUT ${CREATURE_SVG}/drawn.stamp
  BYPRODUCTS ${CREATURE_SOURCES}
  COMMAND ${Python3_EXECUTABLE} -S ${CREATURE_ART}/bake.py --draw-all ${CREATURE_SVG}
  COMMAND ${CMAKE_COMMAND} -E touch ${CREATURE_SVG}/drawn.stamp
  DEPENDS ${CREATURE_ART_KIT} ${CMAKE_SOURCE_DIR}/assets/creatures.tsv ${ART_COMMON} ${BAKE_SVG}
  COMMENT "Drawing the creature art" VERBATIM)
set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${CREATURE_SVG}/drawn.stamp)
foreach(picture IN LISTS CREATURE_PICTURES)
  set(png ${QUILLMOOR_RESOURCES}/Art/${picture}.png)
  get_filename_component(dir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --format=png --output ${png} ${CREATURE_SVG}/${picture}.svg
    DEPENDS ${CREATURE_SVG}/${picture}.svg
    COMMENT "Baking ${picture}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${png})
endforeach()
add_test(NAME creature_art_sheets
         COMMAND ${Python3_EXECUTABLE} -S ${CREATURE_ART}/check.py ${QUILLMOOR_RESOURCES}/Art)
