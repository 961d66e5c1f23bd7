# Creature art: the creature sheets, the world boss, the curse shade and the capture scenes are drawn
# by tools/creature_art from the roster table assets/creatures.tsv, one rule a picture, so ninja bakes
# them side by side and only again when the kit, the table or the shared defs change.
set(CREATURE_ART ${CMAKE_SOURCE_DIR}/tools/creature_art)
file(GLOB CREATURE_ART_KIT CONFIGURE_DEPENDS ${CREATURE_ART}/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CREATURE_ART}/catalogue.py
             ${CMAKE_SOURCE_DIR}/assets/creatures.tsv)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CREATURE_ART}/catalogue.py --list
                OUTPUT_VARIABLE CREATURE_PICTURES OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" CREATURE_PICTURES "${CREATURE_PICTURES}")
foreach(picture IN LISTS CREATURE_PICTURES)
  set(png ${QUILLMOOR_RESOURCES}/Art/${picture}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${Python3_EXECUTABLE} -S ${CREATURE_ART}/bake.py ${picture} ${png}
    DEPENDS ${CREATURE_ART_KIT} ${CMAKE_SOURCE_DIR}/assets/creatures.tsv ${ART_COMMON} ${BAKE_SVG}
    COMMENT "Drawing ${picture}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${png})
endforeach()
add_test(NAME creature_art_sheets
         COMMAND ${Python3_EXECUTABLE} ${CREATURE_ART}/check.py ${QUILLMOOR_RESOURCES}/Art)
