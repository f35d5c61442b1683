# Pictures and clips are drawn by the generator at build time, deterministically.
set(VANTOREL_ICONS)
foreach(n RANGE 30 35)
  list(APPEND VANTOREL_ICONS ${VANTOREL_ASSET_DIR}/icon${n}.ico)
endforeach()
set(VANTOREL_BITMAPS)
foreach(n 5 6 7 40 41 42 43 44 45 46 47 51)
  list(APPEND VANTOREL_BITMAPS ${VANTOREL_ASSET_DIR}/bitmap${n}.bmp)
endforeach()
set(VANTOREL_CLIPS)
foreach(n RANGE 1 6)
  list(APPEND VANTOREL_CLIPS ${VANTOREL_ASSET_DIR}/clips/${n}.avi)
endforeach()

set(VANTOREL_ASSETGEN ${CMAKE_SOURCE_DIR}/tools/assetgen/assetgen.py CACHE FILEPATH "The asset generator")
set(ASSETGEN ${VANTOREL_ASSETGEN})
add_custom_command(
  OUTPUT ${VANTOREL_ICONS} ${VANTOREL_BITMAPS} ${VANTOREL_CLIPS}
  COMMAND ${Python3_EXECUTABLE} ${ASSETGEN} ${VANTOREL_ASSET_DIR}
  DEPENDS ${ASSETGEN}
  COMMENT "Drawing icons, bitmaps and clips"
  VERBATIM)
add_custom_target(assets DEPENDS ${VANTOREL_ICONS} ${VANTOREL_BITMAPS} ${VANTOREL_CLIPS})

# The clips go beside the program (file\N.avi), its stripped copy and the tests.
set(VANTOREL_CLIP_COPIES)
foreach(dir ${VANTOREL_RUN_DIR} ${VANTOREL_STRIPPED_DIR} ${VANTOREL_TEST_BIN})
  foreach(n RANGE 1 6)
    add_custom_command(
      OUTPUT ${dir}/file/${n}.avi
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/file
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VANTOREL_ASSET_DIR}/clips/${n}.avi ${dir}/file/${n}.avi
      DEPENDS ${VANTOREL_ASSET_DIR}/clips/${n}.avi
      VERBATIM)
    list(APPEND VANTOREL_CLIP_COPIES ${dir}/file/${n}.avi)
  endforeach()
endforeach()
add_custom_target(clips ALL DEPENDS ${VANTOREL_CLIP_COPIES})
