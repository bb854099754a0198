# ORBEL_FUZZ builds the targets in fuzz/ as libFuzzer programs (scripts/fuzz does this in a folder of its own). The
# code under test is built with coverage and sanitizers too, so that the fuzzer sees its branches and its faults.
option(ORBEL_FUZZ "Build the fuzz targets with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
if(ORBEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORBEL_FUZZ needs clang (CC=clang CXX=clang++); libFuzzer is part of clang")
  endif()
  if(ORBEL_SANITIZE)
    message(FATAL_ERROR "ORBEL_FUZZ brings its own sanitizers; leave ORBEL_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
