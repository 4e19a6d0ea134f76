# Run by CTest before the tests (see korvel_test_executable): writes one test per gtest suite of a
# test program, named after the program and the suite (two programs may hold suites of one name),
# which runs the suite's tests in one start of the program: starting a test program (loading Qt
# and its libraries) costs more than most tests themselves.
function(korvel_write_suite_tests exe workdir out)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${exe} failed (${result}):\n${listing}\n${errors}")
  endif()
  # A suite's line is its name and a dot at the line's start ("Suite." or "Prefix/Suite.  # TypeParam"),
  # its tests' lines are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." suites "${listing}")
  get_filename_component(program "${exe}" NAME)
  set(content "")
  foreach(suite IN LISTS suites)
    string(STRIP "${suite}" suite)
    string(REGEX REPLACE "\\.$" "" suite "${suite}")
    string(APPEND content
      "add_test([==[${program}.${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${program}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endforeach()
  file(WRITE "${out}" "${content}")
endfunction()
