# GoogleTest from Debian's sources, cross-built with the mingw compilers.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The labels a test may carry: the subsystems, each named after its folder under vantorel/ (and
# quorrel/ for the library, textfit/ for the fitting of texts that two of them share), and what
# else the suite checks: the two commands and the tools under scripts/, the README's pictures
# under docs/. `ctest -L basket` runs every test that covers the basket, the ones in other
# folders that pin its texts or drive it included.
set(VANTOREL_TEST_LABELS shell workbench menus display_sheet drawing basket quorrel textfit scripts docs)
set(VANTOREL_SUBSYSTEMS shell workbench menus display_sheet drawing basket)

# vantorel_test_labels(<name> [labels...]): the labels given, or, with none, the folder the
# test is declared in when that is a subsystem's; a test must carry one at least.
function(vantorel_test_labels name)
  set(labels ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT labels AND folder IN_LIST VANTOREL_TEST_LABELS)
    set(labels ${folder})
  endif()
  if(NOT labels)
    message(FATAL_ERROR "test ${name} in tests/${folder}: say with LABELS which subsystems it covers")
  endif()
  foreach(label ${labels})
    if(NOT label IN_LIST VANTOREL_TEST_LABELS)
      message(FATAL_ERROR "test ${name}: label ${label} is none of ${VANTOREL_TEST_LABELS}")
    endif()
  endforeach()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()

# vantorel_gtest(<name> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>] [LOCK] [LABELS <labels...>])
# A GoogleTest executable in the test folder, run by CTest under Wine.
# LOCK: the test drives the shared screen (the real mouse, focus, screenshots) and runs alone.
# DRIVER <script>: the script runs the executable (given as its argument) and gives the verdict.
# LABELS: the subsystems it covers; by default the one whose tests folder it is in.
function(vantorel_gtest name)
  cmake_parse_arguments(T "LOCK" "TIMEOUT;DRIVER" "SOURCES;LIBS;LABELS" ${ARGN})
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
  vantorel_test_labels(${name} ${T_LABELS})
endfunction()

# vantorel_e2e(<name> SCRIPT <file> LABELS <labels...> [TIMEOUT <s>])
# A shell script that drives the built program in the run folder with xdotool.
function(vantorel_e2e name)
  cmake_parse_arguments(T "" "SCRIPT;TIMEOUT" "LABELS" ${ARGN})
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
  vantorel_test_labels(${name} ${T_LABELS})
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
