# Every bench/NAME.cc and fuzz/NAME.cc is a program, built as bin/NAME and linked to the libraries
# whose headers it includes. Benchmarks get Google Benchmark's main and are built on request (by
# name, or all as `benchmarks`). Fuzz targets are built in every preset. Under the fuzz preset
# they are libFuzzer's (all as `fuzzers`), and ctest gives each a short run (2,000 inputs, or a
# minute for the slow ones) after the inputs of fuzz/seeds/NAME: seeds, and every past finding. In
# the others they get the main of fuzz/replay, and ctest replays those inputs through each once.

# Declares the program of `source` and returns its target in `out`.
function(_brevane_standalone_program out source)
  cmake_path(GET source STEM name)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} includes REGEX "^#include \".+/")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)/.*" "\\1" folder "${include}")
    _brevane_target_name(library ${folder})
    if(TARGET ${library})
      target_link_libraries(${name} PRIVATE ${library})
    endif()
  endforeach()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

add_custom_target(benchmarks)
file(GLOB sources CONFIGURE_DEPENDS bench/*.cc)
foreach(source IN LISTS sources)
  _brevane_standalone_program(program ${source})
  set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
  target_link_libraries(${program} PRIVATE benchmark::benchmark_main)
  add_dependencies(benchmarks ${program})
endforeach()

# The precompiled-header family of a fuzz target: the heaviest that a library it uses is built on.
function(_brevane_program_pch program)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  set(families "")
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(family ${library} BREVANE_PCH)
      list(APPEND families ${family})
    endif()
  endforeach()
  foreach(family slide word sheet proto std)
    if(family IN_LIST families)
      _brevane_use_pch(${program} ${family})
      return()
    endif()
  endforeach()
endfunction()

# The seeds of the targets that read archives, compound files and HTTP responses, each opened by
# its format's own reader.
add_executable(fuzz_seeds_test fuzz/replay/seeds_test.cc)
target_link_libraries(
  fuzz_seeds_test PRIVATE brevane::bedrock_nio_local brevane::collab_core_base_compound_storage
  brevane::collab_core_base_network_http brevane::collab_core_base_zip brevane::collab_ooxml_io_crypt
  GTest::gmock_main)
_brevane_use_pch(fuzz_seeds_test std_test)
target_compile_definitions(fuzz_seeds_test PRIVATE
                           BREVANE_FUZZ_SEEDS_DIR="${PROJECT_SOURCE_DIR}/fuzz/seeds")
set_target_properties(fuzz_seeds_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
add_test(NAME fuzz_seeds_test COMMAND fuzz_seeds_test --gtest_brief=1)

if(BREVANE_FUZZ)
  add_custom_target(fuzzers)
else()
  add_library(fuzz_replay OBJECT fuzz/replay/main.cc)
endif()
file(GLOB sources CONFIGURE_DEPENDS fuzz/*.cc)
foreach(source IN LISTS sources)
  _brevane_standalone_program(program ${source})
  _brevane_program_pch(${program})
  set(seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds/${program})
  if(NOT EXISTS ${seeds})
    set(seeds)
  endif()
  if(BREVANE_FUZZ)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${program})
    # libFuzzer adds what it finds to the first folder, so the seeds come second.
    set(corpus ${PROJECT_BINARY_DIR}/fuzz-corpus/${program})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME ${program} COMMAND ${program} -runs=2000 -max_total_time=60 -seed=1 ${corpus}
                                    ${seeds})
  else()
    target_link_libraries(${program} PRIVATE fuzz_replay)
    add_test(NAME ${program} COMMAND ${program} ${seeds})
  endif()
  set_tests_properties(${program} PROPERTIES LABELS fuzz)
endforeach()
