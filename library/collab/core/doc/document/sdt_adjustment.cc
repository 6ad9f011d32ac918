#include "collab/core/doc/document/sdt_adjustment.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

using propertylist::Sdt;

model::STSdtType TypeOf(const model::EGSdtPr& mark) { return mark.type().val(); }

// The run properties of the character whose key is `key`, or none.
model::CTRPrWml RunPropertiesAt(const Document& document, int64_t key) {
  const auto run = document.runs().FindCeiling(key);
  return run ? run.value() : model::CTRPrWml();
}

// Copies the value of `list` at `from` to `to`, where there is one.
template <typename List>
void CopyEntry(Document& document, const List& list, int64_t from, int64_t to,
               ModifyResult (Document::*set)(int64_t, const typename List::Value&)) {
  if (const auto* value = list.Find(from)) std::ignore = (document.*set)(to, *value);
}

// Moves the end mark with the key `old_key` to the index `target`, which must not lie between the
// two, with its properties: those of the control, those of `copy`, and its run's.
template <typename Copy>
void MoveEndMark(Document& document, const model::EGSdtPr& mark, int64_t old_key, int64_t target,
                 Copy copy) {
  const bool forward = target >= old_key;
  const model::CTRPrWml run = RunPropertiesAt(document, old_key);
  std::ignore = document.InsertText(PlaceHolder(PlaceHolder::kSdtEnd).ToString(), target);
  const int64_t current_key = forward ? old_key : old_key + 1;
  std::ignore = document.SetSdtProperty(target + 1, mark);
  copy(current_key, target + 1);
  std::ignore = document.SetRunProperty(target, 1, run, ModifyRunMode::kMerge);
  std::ignore = document.DeleteText(current_key - 1, 1);
}

void SetPlaceholderProperties(Document& document, int64_t key, model::STSdtType type) {
  using propertylist::DefaultPlaceholderPpr;
  using propertylist::DefaultPlaceholderTableCol;
  using propertylist::DefaultPlaceholderTableRow;
  switch (type) {
    case model::STSdtType_row:
      std::ignore = document.SetTableRowProperty(key, DefaultPlaceholderTableRow());
      [[fallthrough]];
    case model::STSdtType_cell:
      std::ignore = document.SetTableColumnProperty(key, DefaultPlaceholderTableCol());
      [[fallthrough]];
    case model::STSdtType_block:
      std::ignore = document.SetParagraphProperty(key, DefaultPlaceholderPpr());
      break;
    default:
      break;
  }
}

// Where the end mark of the block control with the key `key` goes back to: behind the character
// that follows it, and behind each table that it is then inside of and that does not hold the
// control's start. -1 to leave it.
int64_t BlockEndTarget(const Document& document, int64_t key, Int64Range own_table) {
  if (document.CharAt(key) != PlaceHolder::kParagraphReturn) return -1;
  int64_t target = key + 1;
  const propertylist::Table& tables = document.tables();
  for (auto entry = tables.FindUpper(key + 1); entry; ++entry) {
    const model::CTTbl& table = entry.value();
    if (table.is_placeholder() || table.tbl_pr().is_begin().value()) continue;
    const Int64Range closed = tables.Range(entry.position() - 1);
    if (!closed.IsValid() || closed.start >= key || closed == own_table) break;
    target = closed.end;
  }
  return target;
}

// The index behind the first break of `list` after the key `key` that belongs to `own_table`.
template <typename List>
int64_t BreakEndTarget(const Document& document, const List& list, int64_t key,
                       Int64Range own_table) {
  if (!own_table.IsValid()) return -1;
  for (auto entry = list.FindUpper(key); entry; ++entry) {
    if (entry.value().is_placeholder()) continue;
    if (document.tables().Range(entry.position()) == own_table) return entry.position();
  }
  return -1;
}

}  // namespace

void AdjustSdtForImport(Document& document) {
  const Sdt& sdts = document.sdts();
  for (auto entry = sdts.begin(); entry;) {
    const model::EGSdtPr mark = entry.value();
    const int64_t key = entry.position();
    if (Sdt::IsBegin(mark) || TypeOf(mark) == model::STSdtType_run) {
      ++entry;
      continue;
    }
    auto paragraph = document.paragraphs().FindFloor(key - 1);
    while (paragraph && paragraph.value().is_placeholder()) --paragraph;
    // A control that holds no paragraph of its own keeps its end mark behind its start.
    const Int64Range control = sdts.Range(key - 1);
    const int64_t start = control.end == key ? control.start : -1;
    if (!paragraph || paragraph.position() - 1 <= start) {
      ++entry;
      continue;
    }
    const int64_t target = paragraph.position() - 1;
    MoveEndMark(document, mark, key, target, [](int64_t, int64_t) {});
    entry = sdts.FindUpper(target + 1);
  }
}

void AdjustSdtForExport(Document& document, std::span<const int64_t> keys) {
  const Sdt& sdts = document.sdts();
  for (const int64_t key : keys) {
    if (const model::EGSdtPr* mark = sdts.Find(key)) {
      SetPlaceholderProperties(document, key, TypeOf(*mark));
    }
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const int64_t key = *it;
    const model::EGSdtPr* found = sdts.Find(key);
    if (found == nullptr) continue;
    const model::EGSdtPr mark = *found;
    const model::STSdtType type = TypeOf(mark);
    const bool moves =
        !Sdt::IsBegin(mark) && (type == model::STSdtType_block || type == model::STSdtType_cell ||
                                type == model::STSdtType_row);
    if (!moves) continue;
    const Int64Range own_table = document.tables().Range(sdts.Range(key - 1).start);
    const auto copy_paragraph = [&document](int64_t from, int64_t to) {
      CopyEntry(document, document.paragraphs(), from, to, &Document::SetParagraphProperty);
    };
    const auto copy_cell = [&](int64_t from, int64_t to) {
      CopyEntry(document, document.table_cols(), from, to, &Document::SetTableColumnProperty);
      copy_paragraph(from, to);
    };
    const auto copy_row = [&](int64_t from, int64_t to) {
      CopyEntry(document, document.table_rows(), from, to, &Document::SetTableRowProperty);
      copy_cell(from, to);
    };
    if (type == model::STSdtType_block) {
      if (const int64_t target = BlockEndTarget(document, key, own_table); target >= 0) {
        MoveEndMark(document, mark, key, target, copy_paragraph);
      }
    } else if (type == model::STSdtType_cell) {
      if (const int64_t target = BreakEndTarget(document, document.table_cols(), key, own_table);
          target >= 0) {
        MoveEndMark(document, mark, key, target, copy_cell);
      }
    } else if (const int64_t target =
                   BreakEndTarget(document, document.table_rows(), key, own_table);
               target >= 0) {
      MoveEndMark(document, mark, key, target, copy_row);
    }
  }
}

void AdjustSdtForExport(Document& document) {
  std::vector<int64_t> keys;
  for (auto entry = document.sdts().begin(); entry; ++entry) keys.push_back(entry.position());
  AdjustSdtForExport(document, keys);
}

std::vector<int64_t> SdtMarksReaching(const Document& document, Int64Range window) {
  const Sdt& sdts = document.sdts();
  if (sdts.empty()) return {};
  const int64_t length = document.length();
  const int64_t start = std::clamp<int64_t>(window.start - 2, 0, length);
  const int64_t end = std::clamp<int64_t>(window.end + 2, start, length);
  // An end mark moves out of the tables that it lies in behind their start, so every mark of the
  // outermost table around the window's start may move into the window.
  int64_t from = start;
  for (Int64Range table = document.FindTableRange(start); table.IsValid();
       table = document.tables().FindPairAround(table.start)) {
    from = std::min(from, table.start);
  }
  std::vector<int64_t> keys;
  for (Int64Range control = document.FindSdtRange(start); control.IsValid();
       control = sdts.FindPairAround(control.start)) {
    keys.insert(keys.end(), {control.start + 1, control.end});
  }
  for (auto entry = sdts.FindUpper(from); entry && entry.position() <= end + 1; ++entry) {
    keys.push_back(entry.position());
  }
  std::ranges::sort(keys);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace brevane::docs::core::doc
