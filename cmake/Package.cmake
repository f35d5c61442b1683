# Portable ZIP of the run folder: `cmake --build build --target package`.
install(TARGETS Vantorel Quorrel RUNTIME DESTINATION .)
install(FILES ${VANTOREL_CLIPS} DESTINATION file)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "Vantorel-${PROJECT_VERSION}-win32")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The README's picture of the main window, taken by the end-to-end run.
if(TARGET vprobe)
  add_custom_target(docs-screenshot
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/docs-screenshot.sh ${CMAKE_BINARY_DIR}
    DEPENDS Vantorel vprobe
    USES_TERMINAL)
endif()
