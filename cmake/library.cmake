# brevane_library([DEPS ...] [TEST_DEPS ...] [PCH std|proto|word] [PROTOS ...] [SOURCES ...]
#                 [PROGRAM name] [TEST_ONLY])
#
# Declares the library of the current folder. Its target is the folder's path below library/ with
# underscores: library/bedrock/error is `bedrock_error`. The folder's files are found by name:
#
#   *.cc, *.proto      the library (a folder of headers alone is fine)
#   main.cc            the program PROGRAM, at the top of the build folder
#   *_test.cc          one GoogleTest program and ctest entry, `<target>_test`
#   *_corpus_test.cc   the same as `<target>_corpus_test`, labelled `corpus`. It exists only when
#                      ../shared does, whose path it gets as the macro BREVANE_SHARED_DIR.
#   *_test.py          one ctest entry each (*_corpus_test.py as above), with BREVANE_BINARY_DIR and
#                      BREVANE_SHARED_DIR in its environment
#
#   DEPS        folders below library/ (bedrock/error) and third-party targets (ZLIB::ZLIB)
#   TEST_DEPS   the same, for the tests alone
#   PCH         the precompiled-header family (see precompiled_headers.cmake); by default `proto`
#               for a folder with .proto files and `std` for any other
#   PROTOS      further .proto files, from subfolders or generated below BREVANE_GENERATED_DIR.
#               Imports, like includes, are relative to library/.
#   SOURCES     further sources, such as generated ones
#   TEST_ONLY   the library holds fixtures for other folders' tests, and may use GoogleTest
function(brevane_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "TEST_ONLY" "PCH;PROGRAM" "DEPS;TEST_DEPS;PROTOS;SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "brevane_library: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  _brevane_target_name(target ${folder})
  _brevane_resolve(deps ${arg_DEPS})
  _brevane_resolve(test_deps ${arg_TEST_DEPS})

  file(GLOB files CONFIGURE_DEPENDS *.cc *.proto *_test.py)
  _brevane_take(tests files "_test\\.(cc|py)$")
  _brevane_take(main files "/main\\.cc$")
  _brevane_take(protos files "\\.proto$")
  list(APPEND protos ${arg_PROTOS})
  list(APPEND files ${arg_SOURCES})
  if(NOT arg_PCH AND protos)
    set(arg_PCH proto)
  elseif(NOT arg_PCH)
    set(arg_PCH std)
  endif()

  if(arg_TEST_ONLY)
    list(APPEND deps GTest::gmock)
  endif()
  if(NOT files AND NOT protos)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${deps})
  else()
    add_library(${target} STATIC ${files})
    target_link_libraries(${target} PUBLIC ${deps})
    if(protos)
      _brevane_compile_protos(${target} ${protos})
    endif()
    if(arg_TEST_ONLY)
      _brevane_use_pch(${target} ${arg_PCH}_test)
    elseif(files)
      _brevane_use_pch(${target} ${arg_PCH})
    endif()
  endif()
  add_library(brevane::${target} ALIAS ${target})
  # Programs outside library/ build on the family of the libraries they use.
  set_property(TARGET ${target} PROPERTY BREVANE_PCH ${arg_PCH})

  if(arg_PROGRAM)
    add_executable(${arg_PROGRAM} ${main})
    target_link_libraries(${arg_PROGRAM} PRIVATE ${target})
    set_target_properties(${arg_PROGRAM} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    _brevane_use_pch(${arg_PROGRAM} ${arg_PCH})
    add_dependencies(programs ${arg_PROGRAM})
  endif()

  _brevane_take(corpus_tests tests "_corpus_test\\.(cc|py)$")
  _brevane_add_tests(${target} "" "${tests}" ${arg_PCH} "${test_deps}")
  if(EXISTS ${BREVANE_SHARED_DIR}/corpus)
    _brevane_add_tests(${target} corpus "${corpus_tests}" ${arg_PCH} "${test_deps}")
  endif()
endfunction()

# Moves the items of the list `from` that match `pattern` into the list `out`.
function(_brevane_take out from pattern)
  set(${out} ${${from}})
  list(FILTER ${out} INCLUDE REGEX ${pattern})
  list(FILTER ${from} EXCLUDE REGEX ${pattern})
  set(${out} "${${out}}" PARENT_SCOPE)
  set(${from} "${${from}}" PARENT_SCOPE)
endfunction()

function(_brevane_target_name out folder)
  string(REGEX REPLACE "^library/" "" name ${folder})
  string(REPLACE "/" "_" name ${name})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Turns DEPS into targets. Going through an alias makes a misspelt folder fail at configure time.
function(_brevane_resolve out)
  set(targets fmt::fmt)
  foreach(dep IN LISTS ARGN)
    if(NOT dep MATCHES "::")
      _brevane_target_name(dep ${dep})
      set(dep brevane::${dep})
    elseif(dep MATCHES "^absl::(.+)$")
      set(name ${CMAKE_MATCH_1})
      _brevane_absl_archives(${name})
      set(dep brevane_absl_${name})
    endif()
    list(APPEND targets ${dep})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Leaves out the static initialiser with which each generated file registers its descriptors.
set(_brevane_register_on_demand ${PROJECT_SOURCE_DIR}/tools/proto/register_on_demand.py)

function(_brevane_compile_protos target)
  set(sources "")
  foreach(proto IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH proto NORMALIZE)
    cmake_path(IS_PREFIX BREVANE_GENERATED_DIR ${proto} is_generated)
    if(is_generated)
      file(RELATIVE_PATH name ${BREVANE_GENERATED_DIR} ${proto})
    else()
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/library ${proto})
    endif()
    string(REGEX REPLACE "proto$" "pb" stem ${BREVANE_GENERATED_DIR}/${name})
    add_custom_command(
      OUTPUT ${stem}.cc ${stem}.h
      COMMAND protobuf::protoc -I${PROJECT_SOURCE_DIR}/library -I${BREVANE_GENERATED_DIR}
              --cpp_out=${BREVANE_GENERATED_DIR} ${name}
      COMMAND ${BREVANE_PYTHON} -B ${_brevane_register_on_demand} ${stem}.cc
      DEPENDS ${proto} ${_brevane_register_on_demand}
      COMMENT "Compiling ${name}"
      VERBATIM)
    list(APPEND sources ${stem}.cc)
  endforeach()
  # In a target of its own, protoc does not wait for the libraries that `target` links.
  add_custom_target(${target}_protos DEPENDS ${sources})
  add_dependencies(${target} ${target}_protos)
  target_sources(${target} PRIVATE ${sources})
  set_source_files_properties(${sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS -w)
  target_link_libraries(${target} PUBLIC brevane::protobuf)
endfunction()

# Registers the test `files` of the library `target`. `label` is empty or "corpus".
function(_brevane_add_tests target label files pch deps)
  _brevane_take(scripts files "\\.py$")
  set(entries "")
  foreach(script IN LISTS scripts)
    cmake_path(GET script STEM stem)
    add_test(NAME ${target}_${stem} COMMAND ${BREVANE_PYTHON} -B ${script})
    list(APPEND entries ${target}_${stem})
  endforeach()
  if(files)
    string(JOIN _ program ${target} ${label} test)
    add_executable(${program} ${files})
    target_link_libraries(${program} PRIVATE ${target} ${deps} GTest::gmock_main)
    _brevane_use_pch(${program} ${pch}_test)
    if(label)
      target_compile_definitions(${program} PRIVATE BREVANE_SHARED_DIR="${BREVANE_SHARED_DIR}")
    endif()
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    add_test(NAME ${program} COMMAND ${program} --gtest_brief=1)
    list(APPEND entries ${program})
  endif()
  if(entries)
    set_tests_properties(${entries} PROPERTIES LABELS "${label}" ENVIRONMENT
      "BREVANE_BINARY_DIR=${PROJECT_BINARY_DIR};BREVANE_SHARED_DIR=${BREVANE_SHARED_DIR}")
    if(label AND BREVANE_CORPUS_TIMEOUT)
      set_tests_properties(${entries} PROPERTIES TIMEOUT ${BREVANE_CORPUS_TIMEOUT})
    endif()
  endif()
endfunction()
