# One ctest entry per GoogleTest suite of a test program: `test_device:TLcdprocDemo`
# runs `test_device --gtest_filter=TLcdprocDemo.*`. One process per suite instead
# of one per test: the program starts, and what its suites share is built, far
# less often, and a failure still names its suite (the output names the test).
#
# pixmora_test_suites(TARGET [PROCESS SUITE...])
#   The suites are listed when ctest starts (the program's --gtest_list_tests),
#   so a new suite or test runs without configuring again. PROCESS names the
#   suites that drive whole programs or outside servers (LCDd, pixmora-media,
#   end-to-end runs): they get the label `process` and run in one stage of
#   scripts/test only (under the sanitizers); the others get `unit`.
#
# In ctest's script mode this file also lists one program
# (PIXMORA_LIST_PROGRAM, PIXMORA_LIST_OUTPUT, PIXMORA_LIST_PROCESS).

if(PIXMORA_LIST_PROGRAM)
  # Writes the add_test lines of one program's suites to PIXMORA_LIST_OUTPUT.
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${PIXMORA_LIST_PROGRAM}" --gtest_list_tests
                  OUTPUT_VARIABLE _output ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result TIMEOUT 60)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${PIXMORA_LIST_PROGRAM} --gtest_list_tests failed (${_result}):\n"
                        "${_output}${_errors}")
  endif()
  get_filename_component(_program_name "${PIXMORA_LIST_PROGRAM}" NAME)
  get_filename_component(_program_dir "${PIXMORA_LIST_PROGRAM}" DIRECTORY)
  string(REPLACE "\n" ";" _lines "${_output}")
  set(_content "")
  foreach(_line IN LISTS _lines)
    # Suites start in the first column ("Suite." or "Prefix/Suite.  # TypeParam ..."),
    # their tests are indented.
    if(_line MATCHES "^([^ #]+)\\.")
      set(_suite "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^.*/" "" _bare "${_suite}")
      # list(FIND), not IN_LIST: ctest reads this file without our policies.
      list(FIND PIXMORA_LIST_PROCESS "${_suite}" _full)
      list(FIND PIXMORA_LIST_PROCESS "${_bare}" _plain)
      set(_label unit)
      if(NOT _full EQUAL -1 OR NOT _plain EQUAL -1)
        set(_label process)
      endif()
      set(_name "${_program_name}:${_suite}")
      string(APPEND _content
        "add_test([==[${_name}]==] [==[${PIXMORA_LIST_PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==] --gtest_brief=1)\n"
        "set_tests_properties([==[${_name}]==] PROPERTIES LABELS ${_label} "
        "WORKING_DIRECTORY [==[${_program_dir}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
    endif()
  endforeach()
  file(WRITE "${PIXMORA_LIST_OUTPUT}" "${_content}")
  return()
endif()

set(PIXMORA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(pixmora_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 _suites "" "" "PROCESS")
  set(_program $<TARGET_FILE:${target}>)
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  file(GENERATE OUTPUT ${_base}_include.cmake CONTENT
"if(EXISTS [==[${_program}]==])
  if(NOT EXISTS [==[${_base}.cmake]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN [==[${_program}]==] OR
     NOT [==[${_base}.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    set(PIXMORA_LIST_PROGRAM [==[${_program}]==])
    set(PIXMORA_LIST_OUTPUT [==[${_base}.cmake]==])
    set(PIXMORA_LIST_PROCESS [==[${_suites_PROCESS}]==])
    include([==[${PIXMORA_TEST_SUITES_SCRIPT}]==])
  endif()
  include([==[${_base}.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_include.cmake)
endfunction()
