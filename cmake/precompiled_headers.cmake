# The precompiled-header families. Family F is cmake/pch/F.h, compiled once for libraries and once,
# with GoogleTest, for tests. These headers hold only generated and third-party headers, since a
# change to one recompiles everything built on it. Every source file still includes what it uses.

# Declares `family`. The further arguments are the libraries whose headers it holds, as in DEPS.
function(_brevane_pch_family family)
  _brevane_resolve(deps ${ARGN})
  set(anchor ${PROJECT_BINARY_DIR}/pch_anchor.cc)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "")
  foreach(target pch_${family} pch_${family}_test)
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${anchor})
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${family}.h)
    target_link_libraries(${target} PRIVATE ${deps})
  endforeach()
  target_precompile_headers(pch_${family}_test PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  target_link_libraries(pch_${family}_test PRIVATE GTest::gmock)
  target_compile_options(pch_${family}_test PRIVATE ${BREVANE_TEST_OPTIONS})
  set_property(GLOBAL PROPERTY pch_${family}_deps ${deps})
  set_property(GLOBAL PROPERTY pch_${family}_test_deps ${deps})
endfunction()

# Builds `target` on `header`, which is a family's name, with "_test" appended for test code.
function(_brevane_use_pch target header)
  target_precompile_headers(${target} REUSE_FROM pch_${header})
  get_property(deps GLOBAL PROPERTY pch_${header}_deps)
  target_link_libraries(${target} PRIVATE ${deps})
  if(header MATCHES "_test$")
    target_compile_options(${target} PRIVATE ${BREVANE_TEST_OPTIONS})
  endif()
endfunction()

_brevane_pch_family(std)
_brevane_pch_family(proto brevane::protobuf)
if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/pch/word.h)
  _brevane_pch_family(word collab/ooxml/pb)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/pch/slide.h)
  _brevane_pch_family(slide collab/ooxml/pb collab/core/slide/mutation/pb)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/pch/sheet.h)
  _brevane_pch_family(sheet collab/ooxml/pb)
endif()
