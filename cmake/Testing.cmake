include(GoogleTest)

# One test executable per layer. On Linux each test case becomes a CTest test; the Windows
# executables are run under Wine by scripts/test, which reads their XML reports. PROPERTIES are
# added to every CTest test of the target (for example a RESOURCE_LOCK on the shared X display).
function(dapplet_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  if(CMAKE_CROSSCOMPILING)
    set_property(GLOBAL APPEND PROPERTY DAPPLET_WINDOWS_TESTS "$<TARGET_FILE:${target}>")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
  endif()
endfunction()

# The list of Windows test executables, for scripts/test.
function(dapplet_write_windows_test_list)
  get_property(_tests GLOBAL PROPERTY DAPPLET_WINDOWS_TESTS)
  string(REPLACE ";" "\n" _lines "${_tests}")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/windows-tests.txt" CONTENT "${_lines}\n")
endfunction()
