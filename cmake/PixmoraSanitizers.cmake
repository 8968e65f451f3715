# PIXMORA_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer (a second build folder, see scripts/test).
# PIXMORA_FUZZ: with clang, also the libFuzzer targets of tests/fuzz
# (scripts/fuzz); implies PIXMORA_SANITIZE.
option(PIXMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PIXMORA_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

if(PIXMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PIXMORA_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++), "
                        "not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(PIXMORA_SANITIZE ON)
  # Coverage instrumentation everywhere; only the fuzz targets link libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(PIXMORA_SANITIZE)
  # Undefined behaviour stops the program, so a test that meets it fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  # -O1 and line tables only: much quicker to compile than an optimised build
  # with full debug information, fast enough to run, and stack traces keep
  # their file and line.
  add_compile_options(-O1 $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
  add_link_options(-fsanitize=address,undefined)
endif()
