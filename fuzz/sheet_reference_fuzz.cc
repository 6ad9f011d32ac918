// References in formulas, defined names and part attributes come from strangers: no text may crash
// the A1 parsers, and what they accept must read back the same once written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

namespace sheet = brevane::docs::core::sheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto loc = sheet::ParseLocation(text); loc.ok()) {
    if (loc->row < 0 || loc->col < 0) abort();
    if (loc->col < (int64_t{1} << 31) - 1) {
      const auto again = sheet::ParseLocation(sheet::FormatLocation(*loc));
      if (!again.ok() || !(*again == *loc)) abort();
    }
  }
  if (const auto row = sheet::ParseRow(text); row.ok() && *row < 0) abort();
  if (const auto col = sheet::ParseCol(text); col.ok() && *col < 0) abort();

  brevane::docs::ooxml::SheetReference reference;
  if (!reference.ParseReference(text) || reference.IsInvalid()) return 0;
  for (const bool full : {false, true}) {
    for (const bool dollar : {false, true}) {
      const std::string written =
          dollar ? reference.ToLongReference(full) : reference.ToReference(full);
      brevane::docs::ooxml::SheetReference again;
      if (!again.ParseReference(written) || again.name() != reference.name() ||
          !(again.rect() == reference.rect())) {
        abort();
      }
    }
  }
  return 0;
}
