# GoogleTest from Debian's sources, cross-built with the mingw compilers.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# vantorel_gtest(<name> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>] [LOCK])
# A GoogleTest executable in the test folder, run by CTest under Wine.
# LOCK: the test drives the shared screen (the real mouse, focus, screenshots) and runs alone.
# DRIVER <script>: the script runs the executable (given as its argument) and gives the verdict.
function(vantorel_gtest name)
  cmake_parse_arguments(T "LOCK" "TIMEOUT;DRIVER" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:vantorel_resources>)
  target_link_libraries(${name} PRIVATE vantorel_testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOREL_TEST_BIN})
  add_dependencies(${name} clips Quorrel)
  # The verdict is the test process's own: its exit code, its failure lines and crash
  # reports, its closing line (a crash under Wine may still exit with 0).
  math(EXPR T_WINE_TIMEOUT "${T_TIMEOUT} - 10")
  if(T_DRIVER)
    # ended a little before CTest would, so that it stops what it started
    add_test(NAME ${name}
      COMMAND timeout -k 5 ${T_WINE_TIMEOUT} bash ${T_DRIVER} $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${VANTOREL_TEST_BIN})
  else()
    add_test(NAME ${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/gtest-verdict $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${VANTOREL_TEST_BIN})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VANTOREL_WINE_TIMEOUT=${T_WINE_TIMEOUT}")
  if(T_LOCK)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# vantorel_e2e(<name> SCRIPT <file> [TIMEOUT <s>])
# A shell script that drives the built program in the run folder with xdotool.
function(vantorel_e2e name)
  cmake_parse_arguments(T "" "SCRIPT;TIMEOUT" "" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  add_test(NAME ${name}
    COMMAND timeout -k 5 ${T_TIMEOUT} bash ${T_SCRIPT}
    WORKING_DIRECTORY ${VANTOREL_RUN_DIR})
  # Alone on the screen: another test's window at 0,0 would take the clicks.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} RUN_SERIAL TRUE
    ENVIRONMENT "VANTOREL_SOURCE=${CMAKE_SOURCE_DIR};VANTOREL_RUN_DIR=${VANTOREL_RUN_DIR};VANTOREL_TEST_BIN=${VANTOREL_TEST_BIN};VANTOREL_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
  add_dependencies(vprobe Vantorel)
endfunction()

# vantorel_bench(<name> SOURCES <files...> [LIBS <libs...>])
# A benchmark executable beside the tests; not a test: scripts/bench.sh runs it and it prints figures.
function(vantorel_bench name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:vantorel_resources>)
  target_link_libraries(${name} PRIVATE vantorel_core ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOREL_TEST_BIN})
  add_dependencies(${name} clips Quorrel)
endfunction()
