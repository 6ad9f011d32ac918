// The cells of a worksheet as the last mutation of its command in the model file: one set-range
// mutation whose value and style tables hold only what its cells use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/formula/manager/dynamic_dependency_manager.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::api::sheet::collab {

// Where the value table and the cells of a set-range mutation go as bytes, as the wire writes
// them after the mutation's other fields: a large sheet's cells and records need never be held
// as messages at once.
struct SetRangeTail {
  std::string values;  // The value table, as the whole field.
  std::string cells;   // The cell entries, as the repeated field's entries.
};

// Appends the set-range mutation of every stored cell of `worksheet`, rows first, when it has
// any. Values and formats are copied, not shared, so the mutation stands on its own; a cell the
// user cannot view keeps only its fill when `not_viewable_range` is set, and is left out without
// one. The root of each array formula of `arrays` (the sheet's dynamic dependencies; none when
// null) carries the range it spills into and the pieces of that range but itself.
//
// With `tail`, the mutation holds an empty value table and no cells, and `tail` receives them:
// the mutation's bytes without its value table, followed by `tail->values` and `tail->cells`, are
// the bytes of the whole mutation.
void SerializeAndProcessSetRangeMutation(const core::sheet::Worksheet& worksheet,
                                         const FileDataContext& context,
                                         const core::sheet::DynamicDependencyManager* arrays,
                                         core::sheet::SheetCommand& command,
                                         SetRangeTail* tail = nullptr);

// Wire format pieces: the head of a length-delimited field of `size` bytes, and a whole one.
void AppendFieldHead(std::string& out, int field, size_t size);
void AppendLengthDelimited(std::string& out, int field, std::string_view bytes);

}  // namespace brevane::docs::api::sheet::collab
