# One static library per layer folder, from every source file in it, so that a
# new class is one new header and source and nothing else.
function(dizado_layer_library target)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# A unit test's own time limit, in seconds: most run in well under one, the
# failing-step tables in some seconds, so a hang fails within a minute, or a
# few under the sanitizers (which make the tables ten times slower).
if(DIZADO_SANITIZE)
  set(DIZADO_UNIT_TEST_TIMEOUT 300)
else()
  set(DIZADO_UNIT_TEST_TIMEOUT 60)
endif()

# A test binary from every source in a tests/ folder; each test case is its own
# CTest test, run headless with its own time limit. A folder without sources is a mistake, not an
# empty suite.
function(dizado_test_binary target folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${target}: no test sources in ${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  endif()
  add_executable(${target} ${sources})
  # dizado_test_support holds the main, with the rule on skips; the
  # suppressions keep the toolkit's font caches out of the leak report.
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} dizado_test_support dizado_leak_suppressions GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DIZADO_PROGRAM_DIR})
  # Listed for scripts/shuffle_tests.sh, which runs each binary whole.
  set_property(GLOBAL APPEND PROPERTY DIZADO_TEST_BINARIES ${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${DIZADO_PROGRAM_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "DIZADO_TEST_DATA=set:${CMAKE_BINARY_DIR}/testdata"
               TIMEOUT ${DIZADO_UNIT_TEST_TIMEOUT}
    DISCOVERY_TIMEOUT 120)
endfunction()
