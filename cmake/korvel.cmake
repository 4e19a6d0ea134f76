# One library per source folder; sources are picked up by glob so that a new file needs no list edit.
function(korvel_library name folder)
  cmake_parse_arguments(K "QT" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(ex ${K_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/src/${folder}/${ex}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${K_DEPS})
    # The files of a library compile as one batch: each batch repeats the parse of the same headers
    # (the form layer, the data layer, the standard library) and the code of the header functions it
    # uses, most of its compile time (two batches of eight cost nearly twice one of sixteen). The
    # batch shares one scope, so a file-local name must not repeat within a library.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # No precompiled header: few files include Qt (the form layer hides it), and a shared header of
    # QtWidgets cost every compile more than it saved. No moc either: no class declares Q_OBJECT.
    if(K_QT)
      target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${K_DEPS})
  endif()
  # The global property KORVEL_LIBS lists the project libraries; unlike a cache variable it starts
  # empty at every configure, so a second configure does not append them again.
  set_property(GLOBAL APPEND PROPERTY KORVEL_LIBS ${name})
endfunction()

# CTest runs a test program once per gtest suite; with this option once per test, each test in a
# process of its own (slower: most of a short test's time is the program's start).
option(KORVEL_TEST_EACH "One CTest test per gtest test rather than per suite" OFF)

include(GoogleTest)
function(korvel_test_executable tname srcs libs)
  add_executable(${tname} ${srcs})
  # The test files of a program compile as one batch: each batch repeats the parse of gtest, QtTest
  # and the form layer and, at -O0, the code of every header function it uses, which is most of its
  # compile time (two batches of six cost half as much again as one of twelve).
  set_target_properties(${tname} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # In a batch every test file counts as included by the batch file, so a fixture in a file's
  # anonymous namespace draws this warning although nothing is shared between files.
  target_compile_options(${tname} PRIVATE -Wno-subobject-linkage)
  # Test code is compiled without optimisation: it runs once per test and calls into the optimised
  # libraries, while optimising the large batch files cost most of the build's compile time.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${tname} PRIVATE -O0)
  endif()
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${tname} PRIVATE ${libs} GTest::gtest GTest::gmock korvel_testmain)
  # Tests copy the blank database of the run folder (the sanitized readers' folder makes none).
  if(TARGET korvel_database)
    add_dependencies(${tname} korvel_database)
  endif()
  # The device's sound player, which the form layer opens from the run folder.
  if(TARGET korvel_sound)
    add_dependencies(${tname} korvel_sound)
  endif()
  if(NOT KORVEL_TEST_EACH)
    # One CTest test per suite, listed when CTest starts (and again only after a new build); the
    # suites in KORVEL_SUITES_EACH one per test.
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${tname}")
    file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT
"if(EXISTS \"$<TARGET_FILE:${tname}>\")
  if(NOT EXISTS \"${base}_suites.cmake\" OR
     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${tname}>\" OR
     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"${CMAKE_SOURCE_DIR}/cmake/suitetests.cmake\" OR
     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/suitetests.cmake\")
    korvel_write_suite_tests(\"$<TARGET_FILE:${tname}>\" \"${CMAKE_BINARY_DIR}\" \"${base}_suites.cmake\"
      \"${KORVEL_SUITES_EACH}\")
  endif()
  include(\"${base}_suites.cmake\")
else()
  add_test(${tname}_NOT_BUILT ${tname}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
    return()
  endif()
  gtest_discover_tests(${tname}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# One test program per folder, tests/<folder>/** making test_<folder>: each program repeats the
# parse of gtest, QtTest and the form layer and the link of its libraries, so a few large programs
# build much faster than many small ones.
function(korvel_tests folder)
  cmake_parse_arguments(K "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  korvel_test_executable(test_${folder} "${srcs}" "${K_LIBS}")
endfunction()
