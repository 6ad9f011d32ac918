# Every bench/NAME.cc and fuzz/NAME.cc is a program, built as bin/NAME and linked to the libraries
# whose headers it includes. Benchmarks get Google Benchmark's main and are built on request (by
# name, or all as `benchmarks`). Fuzz targets exist under the fuzz preset (all as `fuzzers`), where
# ctest gives each a short run after the inputs of fuzz/seeds/NAME: seeds, and every past finding.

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

if(BREVANE_FUZZ)
  add_custom_target(fuzzers)
  file(GLOB sources CONFIGURE_DEPENDS fuzz/*.cc)
  foreach(source IN LISTS sources)
    _brevane_standalone_program(program ${source})
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${program})
    # libFuzzer adds what it finds to the first folder, so the seeds come second.
    set(corpus ${PROJECT_BINARY_DIR}/fuzz-corpus/${program})
    file(MAKE_DIRECTORY ${corpus})
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds/${program})
    if(NOT EXISTS ${seeds})
      set(seeds)
    endif()
    add_test(NAME ${program} COMMAND ${program} -runs=2000 -seed=1 ${corpus} ${seeds})
    set_tests_properties(${program} PROPERTIES LABELS fuzz)
  endforeach()
endif()
