# Third-party libraries, all from the Debian packages in tools/install_dependencies.sh. Each comment
# gives the targets to name in DEPS. Asio is header-only and needs none.

find_package(absl REQUIRED)                       # absl::strings, absl::flat_hash_map, ...
find_package(benchmark REQUIRED)
find_package(EXPAT REQUIRED)                      # EXPAT::EXPAT
find_package(fmt 9 REQUIRED)                      # linked to everything
find_package(GTest REQUIRED)
# The program's allocator, as an archive so that the program alone has it (library/converter).
find_library(BREVANE_TCMALLOC libtcmalloc_minimal.a REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)     # ICU::uc, ICU::i18n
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

# The system's interpreter is the one that sees Debian's python3-* packages.
find_program(BREVANE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
