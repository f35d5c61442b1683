# The run folder as run.sh starts it: the program and the library without their debugging
# information (the program 0.34 MB instead of 1 MB), as the ZIP has them, beside the same clips.
# The tests run the run folder's own, whose crash reports name the functions and lines.
set(VANTOREL_STRIPPED_FILES)
foreach(file Vantorel.exe Quorrel.dll)
  get_filename_component(target ${file} NAME_WE)
  add_custom_command(
    OUTPUT ${VANTOREL_STRIPPED_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOREL_STRIPPED_DIR}
    COMMAND ${CMAKE_STRIP} -o ${VANTOREL_STRIPPED_DIR}/${file} $<TARGET_FILE:${target}>
    DEPENDS ${target}
    VERBATIM)
  list(APPEND VANTOREL_STRIPPED_FILES ${VANTOREL_STRIPPED_DIR}/${file})
endforeach()
add_custom_target(stripped ALL DEPENDS ${VANTOREL_STRIPPED_FILES})
add_dependencies(stripped clips)
