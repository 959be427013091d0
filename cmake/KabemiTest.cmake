find_package(GTest REQUIRED)
include(GoogleTest)

# kabemi_gtest(NAME name SOURCES ... LIBS ...): one GoogleTest executable, its cases known to ctest.
function(kabemi_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kabemi_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${T_NAME} kabemi_installed)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;KABEMI_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
