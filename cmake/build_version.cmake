# Writes OUTPUT, the header that names the program's version and the commit it is built from. Run at
# every build; the header is rewritten only when its text changes, so an unchanged commit rebuilds
# nothing.
execute_process(
  COMMAND git -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT [[
// Generated at build time: the version of the project and the commit it is built from.
#pragma once

#include <string_view>

namespace brevane::docs::converter {
inline constexpr std::string_view kBuildVersion = "@VERSION@";
inline constexpr std::string_view kBuildCommit = "@commit@";
}  // namespace brevane::docs::converter
]] @ONLY)
