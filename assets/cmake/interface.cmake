# Interface art: the SVG sources under assets/art are written by tools/ui_art/generate.py and
# baked by the general rule. Here: the checks of the atlas layouts the loaders cut by alpha,
# and the desktop icon.
set(UI_ART_TOOLS ${CMAKE_SOURCE_DIR}/tools/ui_art)

add_test(NAME interface_art_sources_current
         COMMAND ${Python3_EXECUTABLE} ${UI_ART_TOOLS}/generate.py --check)
add_test(NAME interface_art_layouts
         COMMAND ${Python3_EXECUTABLE} ${UI_ART_TOOLS}/check_atlases.py ${QUILLMOOR_RESOURCES})

install(FILES ${QUILLMOOR_RESOURCES}/Art/Brand011/app-icon.png
        DESTINATION share/icons/hicolor/512x512/apps RENAME quillmoor.png OPTIONAL)
