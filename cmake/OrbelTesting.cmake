# orbel_test(NAME name LABEL unit|display|integration|e2e SOURCES ... LIBS ... [ENVIRONMENT ...] [OWN_MAIN]
#            [OWN_DESKTOP] [WAYLAND] [ALSO_AT_SCALE2] [ALSO_ON_WAYLAND filter])
# One GoogleTest executable; each test case becomes its own ctest entry carrying the label. OWN_MAIN: one of the
# sources defines main() (to set up a toolkit first). OWN_DESKTOP: every test case runs on a private test desktop
# of its own (for tests that move the pointer, hold keys or read the screen, which would disturb tests running
# beside them). WAYLAND: every test case runs on a headless sway desktop of its own instead, and carries the label
# wayland too. ALSO_AT_SCALE2: the cases run a second time with GDK doubling every logical pixel, as on a
# high-density screen (on sway: with the output at scale 2). ALSO_ON_WAYLAND, with OWN_DESKTOP: the cases the
# GoogleTest filter names run a second time, each on a headless sway desktop of its own, labelled wayland too.
function(orbel_test)
  cmake_parse_arguments(T "OWN_MAIN;OWN_DESKTOP;WAYLAND;ALSO_AT_SCALE2" "NAME;LABEL;ALSO_ON_WAYLAND" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set(labels ${T_LABEL})
  set(scale2 GDK_SCALE=2)
  if(T_WAYLAND)
    set_target_properties(${T_NAME} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-test-desktop;--wayland")
    list(APPEND labels wayland)
    set(scale2 ORBEL_TEST_OUTPUT_SCALE=2)
  elseif(T_OWN_DESKTOP)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-test-desktop")
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  # An empty value would swallow the next property name, so the environment goes in only when set. Labels and
  # environment are one value each, their separators escaped through every layer the discovery passes them on.
  set(escaped "\\\\\\\\\\\\\\\\;")
  string(REPLACE ";" "${escaped}" labels "${labels}")
  set(properties LABELS "${labels}")
  if(T_ENVIRONMENT)
    string(REPLACE ";" "${escaped}" environment "${T_ENVIRONMENT}")
    list(APPEND properties ENVIRONMENT "${environment}")
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_LABEL}."
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
  if(T_ALSO_AT_SCALE2)
    set(environment ${T_ENVIRONMENT} ${scale2})
    string(REPLACE ";" "${escaped}" environment "${environment}")
    set(properties LABELS "${labels}" ENVIRONMENT "${environment}")
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_LABEL}.scale2." DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES ${properties})
  endif()
  if(T_ALSO_ON_WAYLAND)
    set(environment ${T_ENVIRONMENT} ORBEL_TEST_DESKTOP=wayland
      ORBEL_TEST_INPUT_TOOL=$<TARGET_FILE:orbel_wayland_input>)
    string(REPLACE ";" "${escaped}" environment "${environment}")
    set(labels ${labels} wayland)
    string(REPLACE ";" "${escaped}" labels "${labels}")
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_LABEL}.wayland." TEST_FILTER "${T_ALSO_ON_WAYLAND}"
      DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
  endif()
endfunction()
