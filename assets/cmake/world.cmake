# Seamless ground and road tiles: assets/tiles/<path>.svg -> resources/Art/<path>.png. Each source is
# drawn with a margin round the tile (so the finish sees across the edges) that the bake cuts away.
set(BAKE_TILE ${CMAKE_SOURCE_DIR}/tools/world_art/bake_tile.py)
file(GLOB_RECURSE TILE_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/tiles
     ${CMAKE_CURRENT_SOURCE_DIR}/tiles/*.svg)
foreach(rel IN LISTS TILE_SOURCES)
  string(REGEX REPLACE "\\.svg$" ".png" png ${rel})
  set(output ${QUILLMOOR_RESOURCES}/Art/${png})
  add_custom_command(OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${BAKE_TILE} ${CMAKE_CURRENT_SOURCE_DIR}/tiles/${rel} ${output}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tiles/${rel} ${BAKE_TILE} ${BAKE_SVG} ${ART_COMMON}
    COMMENT "Baking tile ${output}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${output})
endforeach()

# The sheet layouts the world's loaders cut (gutters, one island per resident, seamless tiles).
# Runs on the Debian interpreter, which has the imaging modules of tools/packages.txt.
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(SYSTEM_PYTHON3)
  add_test(NAME world_art_sheets
           COMMAND ${SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/world_art/check_sheets.py ${QUILLMOOR_RESOURCES})
endif()
