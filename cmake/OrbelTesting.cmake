# orbel_test(NAME name LABEL unit|display|integration|e2e SOURCES ... LIBS ... [ENVIRONMENT ...] [OWN_MAIN]
#            [RESOURCE_LOCK lock])
# One GoogleTest executable; each test case becomes its own ctest entry carrying the label. OWN_MAIN: one of the
# sources defines main() (to set up a toolkit first). RESOURCE_LOCK: tests holding the same lock never run at the
# same time (those that drive the one pointer and keyboard focus of the test desktop use "desktop-input").
function(orbel_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME;LABEL;RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  # An empty value would swallow the next property name, so each optional property goes in only when set.
  set(properties LABELS ${T_LABEL})
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_LABEL}."
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()
