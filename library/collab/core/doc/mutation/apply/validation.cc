// The checks that a mutation fits the document before anything else looks at it.

#include <cstdint>
#include <map>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/base/grapheme/character_breaker.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

inline constexpr ErrorConst ValidationError{16024, ""};

// Whether an edit may start or end at `index`: inside the text, and on a character boundary. Only
// the run around the index, or the two runs that meet there, are looked at.
bool IsValidIndex(const Document& document, int64_t index) {
  if (index < 0 || index > document.length()) return false;
  if (index == 0 || index == document.length()) return true;
  Int64Range run = document.runs().Range(index);
  if (run.start < 0 || run.start > run.end) return true;
  if (index == run.start) {
    const Int64Range before = document.runs().Range(index - 1);
    run.start = before.start < 0 || before.start > before.end ? index : before.start;
  }
  const CharacterBreaker breaker(document.SubText(run.start, run.end - run.start));
  return breaker.IsBoundary(index - run.start);
}

// [start, end) lies in the text and does not run backwards.
bool IsValidSpan(const Document& document, int64_t start, int64_t end) {
  return 0 <= start && start <= end && end <= document.length();
}

// The key of an entry: one past the character that carries it.
bool IsValidKey(const Document& document, int64_t key) {
  return 1 <= key && key <= document.length();
}

// Why `index` cannot start or end an edit; empty when it can.
std::string IndexFault(const Document& document, int64_t index) {
  if (index < 0) return Format("{} is before the start of the text", index);
  if (index > document.length()) {
    return Format("{} is past the end of the text, {} long", index, document.length());
  }
  if (!IsValidIndex(document, index)) return Format("{} lies inside a character", index);
  return {};
}

using PlaceHolder = core::PlaceHolder;

// The table marks, row breaks and cell breaks in [start, end), by position.
std::map<int64_t, char16_t> TableMarksIn(const Document& document, int64_t start, int64_t end) {
  std::map<int64_t, char16_t> marks;
  const auto collect = [&](const auto& list) {
    for (auto entry = list.FindUpper(start); entry && entry.position() <= end; ++entry) {
      marks.try_emplace(entry.position() - 1, document.CharAt(entry.position() - 1));
    }
  };
  collect(document.tables());
  collect(document.table_rows());
  collect(document.table_cols());
  return marks;
}

// Why deleting [start, end) would leave the marks of a table that it cuts into unbalanced; empty
// when it takes whole tables, whole rows of one table or whole cells of one row, or cuts none.
// A mark without a partner, as a damaged document has, may go. A deletion that leaves a row or a
// table without cells is allowed: two concurrent edits that each delete one cell of a two-cell row
// are each sound alone, and refusing the second would keep them from converging.
std::string TableCut(const Document& document, int64_t start, int64_t end) {
  const std::map<int64_t, char16_t> marks = TableMarksIn(document, start, end);
  if (marks.empty()) return {};
  int depth = 0;     // Of the tables that begin in the span.
  int64_t row = -1;  // The first row break outside them, and the first cell break.
  int64_t cell = -1;
  for (const auto [at, unit] : marks) {
    if (unit == PlaceHolder::kTableStart || unit == PlaceHolder::kTableEnd) {
      const Int64Range table = document.tables().FindPairHolding(at);
      if (!table.IsValid()) continue;
      if (table.start < start || table.end > end) {
        return Format("it takes the {} mark of the table at [{}, {}) but not the whole table",
                      unit == PlaceHolder::kTableStart ? "start" : "end", table.start, table.end);
      }
      depth += unit == PlaceHolder::kTableStart ? 1 : -1;
    } else if (depth == 0) {
      int64_t& first = unit == PlaceHolder::kTableRowBreak ? row : cell;
      if (first < 0) first = at;
    }
  }
  if (row < 0 && cell < 0) return {};
  // The breaks belong to the innermost table around the span, which it does not leave.
  const Int64Range table = document.tables().FindPairAround(start);
  if (!table.IsValid()) return {};
  const char16_t before = document.CharAt(start - 1);
  const char16_t last = document.CharAt(end - 1);
  if (row >= 0) {
    if ((before != PlaceHolder::kTableStart && before != PlaceHolder::kTableRowBreak) ||
        last != PlaceHolder::kTableRowBreak) {
      return Format("it takes the row break at {} but not the whole row", row);
    }
    return {};
  }
  if ((before != PlaceHolder::kTableStart && before != PlaceHolder::kTableRowBreak &&
       before != PlaceHolder::kTableCellBreak) ||
      last != PlaceHolder::kTableCellBreak) {
    return Format("it takes the cell break at {} but not the whole cell", cell);
  }
  return {};
}

bool CarriesItsProperty(const ModifyPropertyMutation& change) {
  switch (change.modify_type()) {
    case pb::run:
      return change.run_property() != nullptr;
#define BREVANE_ROW(kind, field, Message, accessor, ...) \
  case pb::kind:                                         \
    return change.accessor() != nullptr;
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
    default:
      return true;
  }
}

}  // namespace

ErrorRef ValidateInsertTextMutation(const Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  const std::string fault = IndexFault(document, insert.index());
  if (!fault.empty()) return ValidationError("insert pos is invalid: {}", fault);
  return {};
}

ErrorRef ValidateDeleteTextMutation(const Document& document, const DocMutation& mutation) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  const int64_t start = deletion.start_index();
  const int64_t end = deletion.end_index();
  // A span that runs backwards would make its reverse read a negative length.
  if (start > end)
    return ValidationError("delete range is invalid: [{}, {}) runs backwards", start, end);
  for (const int64_t index : {start, end}) {
    const std::string fault = IndexFault(document, index);
    if (!fault.empty()) return ValidationError("delete range is invalid: {}", fault);
  }
  const std::string cut = TableCut(document, start, end);
  if (!cut.empty()) {
    return ValidationError(
        "delete range [{}, {}) cuts into a table: {}; delete whole tables, "
        "rows or cells",
        start, end, cut);
  }
  return {};
}

ErrorRef ValidateModifyPropertyMutation(const Document& document, const DocMutation& mutation) {
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (!CarriesItsProperty(change)) return ValidationError("modify property is null");
  // Positions from a file are refused before an applier or a reverse walks them.
  switch (change.modify_type()) {
    case pb::run:
    case pb::markTemp:
    case pb::unMarkTemp:
      if (!IsValidSpan(document, change.start_idx(), change.end_idx())) {
        return ValidationError("modify range is invalid");
      }
      return {};
#define BREVANE_ROW(kind, ...) case pb::kind:
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
      if (!IsValidKey(document, change.end_idx())) {
        return ValidationError("modify position is invalid");
      }
      return {};
    default:
      return {};
  }
}

ErrorRef ValidateInsertRange(const Document& document, const DocMutation& mutation) {
  if (!IsValidSpan(document, mutation.start_idx(), mutation.end_idx())) {
    return ValidationError("insert range is invalid");
  }
  return {};
}

}  // namespace brevane::docs::core::doc::apply

namespace brevane::docs::core::doc {

void FixBaselenCaculation(const Document& document, DocMutation& mutation) {
  if (!mutation.has_base_len()) mutation.set_base_len(document.length());
}

ErrorRef ValidateBeforeApply(const Document& document, const DocMutation& mutation) {
  if (mutation.has_base_len() && mutation.base_len() != document.length()) {
    return apply::ValidationError("Apply mutation error, base len mismatch: {} != {}",
                                  mutation.base_len(), document.length());
  }
  const apply::MutationKind* kind = apply::FindMutationKind(mutation.kind());
  if (kind == nullptr || kind->validate == nullptr) return {};
  return kind->validate(document, mutation);
}

}  // namespace brevane::docs::core::doc
