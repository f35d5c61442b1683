# The portable ZIP of the run folder, `cmake --build build --target package`, always from a
# Release build with stripped binaries: a tree of another type (the tests' RelWithDebInfo)
# hands the work to a Release tree of its own in release/, and the ZIP lands beside it.
set(VANTOREL_PACKAGE_NAME "Vantorel-${PROJECT_VERSION}-win32")
set(VANTOREL_PACKAGE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the release ZIP is written")

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  # UTF-8 with a signature and CRLF: Notepad shows both languages on any Windows
  string(ASCII 239 187 191 VANTOREL_BOM)
  configure_file(${CMAKE_SOURCE_DIR}/docs/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS Vantorel Quorrel RUNTIME DESTINATION .)
  install(FILES ${VANTOREL_CLIPS} DESTINATION file)
  install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${VANTOREL_PACKAGE_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_OUTPUT_FILE_PREFIX ${VANTOREL_PACKAGE_DIR})
  include(CPack)
else()
  set(VANTOREL_RELEASE_TREE ${CMAKE_BINARY_DIR}/release)
  # CMake reserves the name while a CPack configuration lies in the tree, as one made
  # before this tree handed packaging on does
  file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
  add_custom_target(package
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${VANTOREL_RELEASE_TREE} -G ${CMAKE_GENERATOR}
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVANTOREL_PACKAGE_DIR=${VANTOREL_PACKAGE_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${VANTOREL_RELEASE_TREE} --target package
    USES_TERMINAL VERBATIM)
endif()

# The README's picture of the main window, taken by the end-to-end run.
if(TARGET vprobe)
  add_custom_target(docs-screenshot
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/docs-screenshot.sh ${CMAKE_BINARY_DIR}
    DEPENDS Vantorel vprobe
    USES_TERMINAL)
endif()
