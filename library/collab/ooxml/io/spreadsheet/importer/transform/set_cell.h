// The pieces from which the builders make the set-cell mutations of a worksheet's ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/ooxml/io/base/left_out.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// A builder over stores of its own, so that each mutation carries only what it interns.
core::sheet::CellDeltaBuilder NewCellDeltaBuilder();

// One set-cell mutation over the whole of `range`, with what `builder` holds.
std::shared_ptr<core::Mutation> MakeSetCell(const core::sheet::GridRange& range,
                                            const core::sheet::CellDeltaBuilder& builder);

// The part of `range` inside the worksheet range, on `range`'s sheet; nothing without an overlap.
std::optional<core::sheet::GridRange> ClipToWorksheet(const WorksheetCache& sheet,
                                                      const core::sheet::GridRange& range);

// Why a builder leaves objects out of a worksheet.
enum class LeftOutReason : uint8_t {
  kPastEnd,       // They lie wholly past the sheet's end.
  kNamingNoCells  // Blocks of their refs name no cells ("ZZZZ1"); their other blocks stay.
};

// Counts the objects of one kind that a builder leaves out of a worksheet for one reason, and
// warns of them once: how many, and where the first lies.
class LeftOutPastEnd {
 public:
  // `kind` names them in the plural, as "merges".
  LeftOutPastEnd(const WorksheetCache& sheet, std::string_view kind,
                 LeftOutReason reason = LeftOutReason::kPastEnd)
      : sheet_(sheet), kind_(kind), reason_(reason) {}
  void Add(std::string_view reference) { left_out_.Add(reference); }
  // Logs the warning when any were counted.
  void Warn() const;

 private:
  const WorksheetCache& sheet_;
  std::string_view kind_;
  LeftOutReason reason_;
  LeftOutCount left_out_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
