# Compiler and linker flags. The presets differ only in the two settings below; there is no build
# type. A change to a flag here recompiles everything.

set(BREVANE_SANITIZERS "" CACHE STRING "The value of -fsanitize=, or empty for none")
option(BREVANE_FUZZ "Instrument for libFuzzer and build the targets of fuzz/" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Depend mode spares a cache miss its preprocessor run. The sloppiness is what ccache needs in order
# to cache anything that is built on a precompiled header.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_DEPEND=1 CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Thin archives name their objects instead of copying them.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Debian's libraries are built with NDEBUG, and their inline code must agree with them. Our own
# checks do not depend on it.
add_compile_definitions(NDEBUG)
add_compile_options(
  -pthread -fPIC -ffunction-sections -fdata-sections -fstack-protector-strong
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  "SHELL:-Xclang -fno-pch-timestamp"
  -Wall -Wextra -Wimplicit-fallthrough -Werror
  -Wno-unused-parameter -Wno-missing-field-initializers
  # Clang 19 reports libstdc++ 12's own std::stable_sort otherwise.
  -Wno-deprecated-declarations)
# Code in pages of its own, as the GNU linker does by default: without it mold 1.10 can start the
# read-only-after-relocation range in a page that nothing maps, whenever the data segment happens
# to begin on a page boundary, and the program then fails to load ("cannot apply additional memory
# protection after relocation").
add_link_options(-pthread -fuse-ld=mold LINKER:--gc-sections LINKER:--as-needed
                 LINKER:-z,separate-code)

if(BREVANE_SANITIZERS)
  add_compile_options(-O1 -gline-tables-only -fno-omit-frame-pointer
                      -fsanitize=${BREVANE_SANITIZERS} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${BREVANE_SANITIZERS})
  # The tests over the shared corpus outrun the tests' usual limit of thirty minutes under one.
  set(BREVANE_CORPUS_TIMEOUT 3600)
else()
  add_compile_options(-O2)
endif()
if(BREVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Test sources are mostly assertion macros, which take several times longer to compile optimised.
set(BREVANE_TEST_OPTIONS -O0)

# Generated files mirror the layout of library/, so both are included by the same kind of path.
set(BREVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${BREVANE_GENERATED_DIR})
include_directories(${PROJECT_SOURCE_DIR}/library)
include_directories(SYSTEM ${BREVANE_GENERATED_DIR})

# Real documents and published schemas may lie beside the checkout. Only corpus tests use them.
cmake_path(SET BREVANE_SHARED_DIR NORMALIZE ${PROJECT_SOURCE_DIR}/../shared)
