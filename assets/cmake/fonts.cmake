# Fonts come from the system's font packages (see tools/packages.txt) and are copied into resources/Fonts/ under the
# names the game asks for. A font resource is a font file, or a small JSON descriptor that names the file beside it
# with the face of a collection, the OpenType features always on, and the font's own size.
set(FONT_FOLDERS /usr/share/fonts/truetype /usr/share/fonts/opentype /usr/local/share/fonts)

# quillmoor_font(OUTPUT FILE_NAME SUBFOLDERS...): copies the first FILE_NAME found under the font folders.
function(quillmoor_font output file_name)
  set(found "")
  foreach(folder IN LISTS FONT_FOLDERS)
    foreach(sub IN LISTS ARGN)
      if(NOT found AND EXISTS ${folder}/${sub}/${file_name})
        set(found ${folder}/${sub}/${file_name})
      endif()
    endforeach()
  endforeach()
  if(NOT found)
    message(WARNING "Font ${file_name} is not installed; ${output} falls back to other fonts")
    return()
  endif()
  add_custom_command(OUTPUT ${QUILLMOOR_RESOURCES}/${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${found} ${QUILLMOOR_RESOURCES}/${output}
    DEPENDS ${found} COMMENT "Copying font ${output}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUILLMOOR_BAKED ${QUILLMOOR_RESOURCES}/${output})
endfunction()

# quillmoor_font_descriptor(NAME JSON): writes resources/NAME.json.
function(quillmoor_font_descriptor name json)
  file(CONFIGURE OUTPUT ${QUILLMOOR_RESOURCES}/${name}.json CONTENT "${json}\n")
endfunction()

quillmoor_font(Fonts/Lato-Regular.ttf Lato-Regular.ttf lato)
# The display face: a serif whose lower case is drawn as small capitals.
quillmoor_font(Fonts/EBGaramond12-Regular.otf EBGaramond12-Regular.otf ebgaramond)
quillmoor_font_descriptor(Fonts/Cinzel [=[{"file": "EBGaramond12-Regular.otf", "features": ["smcp"], "size": 16}]=])
quillmoor_font(Fonts/Locale020/notosans.ttf NotoSans-Regular.ttf noto)
quillmoor_font(Fonts/Locale020/notosansarabic.ttf NotoSansArabic-Regular.ttf noto)
# One collection holds the Japanese, Korean, simplified and traditional Chinese faces, in that order.
quillmoor_font(Fonts/Locale020/NotoSansCJK-Regular.ttc NotoSansCJK-Regular.ttc noto)
quillmoor_font_descriptor(Fonts/Locale020/ja [=[{"file": "NotoSansCJK-Regular.ttc", "face": 0}]=])
quillmoor_font_descriptor(Fonts/Locale020/ko [=[{"file": "NotoSansCJK-Regular.ttc", "face": 1}]=])
quillmoor_font_descriptor(Fonts/Locale020/zh-CN [=[{"file": "NotoSansCJK-Regular.ttc", "face": 2}]=])
quillmoor_font_descriptor(Fonts/Locale020/zh-TW [=[{"file": "NotoSansCJK-Regular.ttc", "face": 3}]=])
