# Third-party libraries, all from the Debian packages in tools/install_dependencies.sh. Each comment
# gives the targets to name in DEPS. Asio is header-only and needs none.

find_package(absl REQUIRED)                       # absl::strings, absl::flat_hash_map, ...
find_package(benchmark REQUIRED)
find_package(fmt 9 REQUIRED)                      # linked to everything
find_package(GTest REQUIRED)
# The program's allocator, as an archive so that the program alone has it (library/converter).
find_library(BREVANE_TCMALLOC libtcmalloc_minimal.a REQUIRED)
find_package(nlohmann_json REQUIRED)              # nlohmann_json::nlohmann_json
find_package(OpenSSL 3 REQUIRED)                  # OpenSSL::Crypto, OpenSSL::SSL
find_package(Protobuf 3.21 REQUIRED)              # brevane::protobuf (see below)
find_package(ZLIB REQUIRED)                       # ZLIB::ZLIB
# Protobuf, as an archive in programs. Linked to the shared library, every process binds the
# program's references to it before main (some 10 million instructions) and reaches it through the
# procedure linkage table: a 5,000-paragraph import takes 2.4% more instructions that way. A shared
# library of ours takes the shared form, since the archive's thread-local storage can't go into one.
find_library(BREVANE_PROTOBUF_ARCHIVE libprotobuf.a REQUIRED)
add_library(brevane_protobuf INTERFACE)
add_library(brevane::protobuf ALIAS brevane_protobuf)
set(_brevane_shared "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>")
target_link_libraries(brevane_protobuf INTERFACE
  "$<${_brevane_shared}:protobuf::libprotobuf>"
  "$<$<NOT:${_brevane_shared}>:${BREVANE_PROTOBUF_ARCHIVE}>" ZLIB::ZLIB Threads::Threads)
target_include_directories(brevane_protobuf SYSTEM INTERFACE ${Protobuf_INCLUDE_DIRS})

# Debian's libzip-config.cmake insists on command-line tools from other packages.
find_package(PkgConfig REQUIRED)
pkg_check_modules(libzip REQUIRED IMPORTED_TARGET libzip)  # PkgConfig::libzip
pkg_check_modules(gumbo REQUIRED IMPORTED_TARGET gumbo)    # PkgConfig::gumbo
pkg_check_modules(cmark_gfm REQUIRED IMPORTED_TARGET libcmark-gfm)  # PkgConfig::cmark_gfm
pkg_check_modules(uchardet REQUIRED IMPORTED_TARGET uchardet)      # PkgConfig::uchardet

# ICU, Expat, Gumbo, cmark-gfm and uchardet, as archives in programs: loaded as shared libraries,
# each process bound their references before main, some 4 million instructions, an eighth of a small
# import. No other library that a process loads needs them. A shared library of ours takes the
# shared forms, since ICU's archive is not position-independent throughout. `names` are the
# libraries in link order, without "lib" and the suffix.
function(_brevane_archives_in_programs target names)
  set(items "")
  foreach(name IN LISTS names)
    find_library(BREVANE_${name}_SHARED lib${name}.so REQUIRED)
    find_library(BREVANE_${name}_ARCHIVE lib${name}.a REQUIRED)
    list(APPEND items "$<${_brevane_shared}:${BREVANE_${name}_SHARED}>"
                      "$<$<NOT:${_brevane_shared}>:${BREVANE_${name}_ARCHIVE}>")
  endforeach()
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
  endif()
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${items} ${ARGN})
endfunction()
_brevane_archives_in_programs(ICU::i18n "icui18n;icuuc;icudata" ${CMAKE_DL_LIBS})  # ICU::i18n
_brevane_archives_in_programs(ICU::uc "icuuc;icudata" ${CMAKE_DL_LIBS})            # ICU::uc
_brevane_archives_in_programs(EXPAT::EXPAT expat)                                  # EXPAT::EXPAT
_brevane_archives_in_programs(PkgConfig::gumbo gumbo)
_brevane_archives_in_programs(PkgConfig::cmark_gfm "cmark-gfm-extensions;cmark-gfm")
_brevane_archives_in_programs(PkgConfig::uchardet uchardet)

# Abseil, as archives in programs, for the same reason: its shared libraries cost a small import
# another 6 million instructions before main. For absl::NAME, `_brevane_resolve` takes the target
# brevane_absl_NAME that _brevane_absl_archives makes. A shared library of ours takes the shared
# forms, since the archives' thread-local storage can't go into one.

# Collects the archives under `target`, each after those it needs, and the link flags.
function(_brevane_absl_visit target)
  get_property(seen GLOBAL PROPERTY _brevane_absl_seen)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _brevane_absl_seen ${target})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      _brevane_absl_visit(${link})
    elseif(link)
      string(REPLACE "," "$<COMMA>" link "${link}")
      set_property(GLOBAL APPEND PROPERTY _brevane_absl_flags "${link}")
    endif()
  endforeach()
  get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
  if(configurations)
    list(GET configurations 0 configuration)
    get_target_property(location ${target} IMPORTED_LOCATION_${configuration})
    string(REGEX REPLACE "\\.so[.0-9]*$" ".a" archive ${location})
    if(NOT EXISTS ${archive})
      message(FATAL_ERROR "${target} has no archive ${archive}")
    endif()
    # After what it needs: reversed, each archive comes before those it needs.
    set_property(GLOBAL APPEND PROPERTY _brevane_absl_archives ${archive})
  endif()
endfunction()
function(_brevane_absl_archives name)
  if(TARGET brevane_absl_${name})
    return()
  endif()
  set_property(GLOBAL PROPERTY _brevane_absl_seen "")
  set_property(GLOBAL PROPERTY _brevane_absl_archives "")
  set_property(GLOBAL PROPERTY _brevane_absl_flags "")
  _brevane_absl_visit(absl::${name})
  get_property(archives GLOBAL PROPERTY _brevane_absl_archives)
  get_property(flags GLOBAL PROPERTY _brevane_absl_flags)
  list(REVERSE archives)
  set(items "$<${_brevane_shared}:absl::${name}>")
  foreach(item IN LISTS archives flags)
    list(APPEND items "$<$<NOT:${_brevane_shared}>:${item}>")
  endforeach()
  add_library(brevane_absl_${name} INTERFACE)
  target_link_libraries(brevane_absl_${name} INTERFACE ${items})
endfunction()

# The system's interpreter is the one that sees Debian's python3-* packages.
find_program(BREVANE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
