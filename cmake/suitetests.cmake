# Run by CTest before the tests (see korvel_test_executable): writes one test per gtest suite of a
# test program, named after the program and the suite (two programs may hold suites of one name),
# which runs the suite's tests in one start of the program: starting a test program (loading Qt
# and its libraries) costs more than most tests themselves.
macro(korvel_suite_test name filter)
  string(APPEND content
    "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
endmacro()

function(korvel_write_suite_tests exe workdir out each)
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
  # its tests' lines are indented. The suites named in `each` run a process per test.
  get_filename_component(program "${exe}" NAME)
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  set(suite "")
  set(perTest FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      # list(FIND) rather than IN_LIST: CTest reads this file without the project's policies.
      list(FIND each "${suite}" found)
      if(found GREATER -1)
        set(perTest TRUE)
      else()
        set(perTest FALSE)
        korvel_suite_test("${program}.${suite}" "${suite}.*")
      endif()
    elseif(perTest AND line MATCHES "^  ([^ #]+)")
      korvel_suite_test("${program}.${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${out}" "${content}")
endfunction()
