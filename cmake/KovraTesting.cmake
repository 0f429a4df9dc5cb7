# Helpers for tests, fuzz targets and benchmarks.
include(GoogleTest)

# kovra_test(NAME LABEL SOURCES... LIBS ...)
# With KOVRA_INTEGRATION off, a test of the label integration is declared (so
# that its folder's list still reads) but neither built by default nor run.
function(kovra_test name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kovra_testsupport GTest::gtest GTest::gmock GTest::gtest_main kovra_options)
  if(label STREQUAL "integration" AND NOT KOVRA_INTEGRATION)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} ${ARG_PROPERTIES} DISCOVERY_TIMEOUT 60)
endfunction()

# Every fuzz target, so that scripts/fuzz.sh builds those and nothing else.
add_custom_target(kovra_fuzz_targets)

# kovra_fuzz(NAME SOURCE LIBS...): a libFuzzer target when KOVRA_FUZZ is on;
# otherwise the same entry point linked to a replay driver, so CTest runs the
# checked-in corpus (tests/fuzz/corpus/NAME) on every build.
function(kovra_fuzz name source)
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN} kovra_options)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(kovra_fuzz_targets fuzz_${name})
  if(KOVRA_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay_${name}
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS unit)
  endif()
endfunction()

# kovra_qtest(NAME SOURCES... LIBS ...): a Qt Test program for the widgets,
# run on the offscreen platform under the label gui. Tests that need the
# emulator get KOVRA_EMU_PATH.
function(kovra_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)  # the test classes are Q_OBJECTs
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kovra_testsupport Qt6::Test Qt6::Widgets kovra_options)
  if(TARGET kovra-emu)
    target_compile_definitions(${name} PRIVATE KOVRA_EMU_PATH="$<TARGET_FILE:kovra-emu>")
    add_dependencies(${name} kovra-emu)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS gui
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
