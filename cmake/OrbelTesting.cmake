# orbel_test(NAME name LABEL unit|display|integration|e2e SOURCES ... LIBS ... [ENVIRONMENT ...] [OWN_MAIN]
#            [OWN_DESKTOP] [ALSO_AT_SCALE2])
# One GoogleTest executable; each test case becomes its own ctest entry carrying the label. OWN_MAIN: one of the
# sources defines main() (to set up a toolkit first). OWN_DESKTOP: every test case runs on a private test desktop
# of its own (for tests that move the pointer, hold keys or read the screen, which would disturb tests running
# beside them). ALSO_AT_SCALE2: the cases run a second time with GDK doubling every logical pixel, as on a
# high-density screen.
function(orbel_test)
  cmake_parse_arguments(T "OWN_MAIN;OWN_DESKTOP;ALSO_AT_SCALE2" "NAME;LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_OWN_DESKTOP)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-test-desktop")
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  # An empty value would swallow the next property name, so the environment goes in only when set.
  set(properties LABELS ${T_LABEL})
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_LABEL}."
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
  if(T_ALSO_AT_SCALE2)
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_LABEL}.scale2." DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "GDK_SCALE=2")
  endif()
endfunction()
