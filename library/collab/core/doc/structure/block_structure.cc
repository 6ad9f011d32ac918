/*
 * Tells which piece of structure lies at a position, and whether a field or a block of sub-stories
 * can be written, without changing the document. The piece functions look at the unit at the
 * position first: a start mark of the fitting level gives a control, and otherwise the range comes
 * from a table, a paragraph or the next break. Rows and cells share one search for that break. A
 * caller walks a container by going on from the end of each piece, as long as the piece advances.
 */
#include "collab/core/doc/structure/block_structure.h"

#include <algorithm>
#include <memory>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/field/decode.h"
#include "collab/core/doc/field/hyperlink/audio.h"

namespace brevane::docs::core::doc {
namespace {

// The key of the first entry of `list` from `first_key` on whose break is one of `table` itself,
// or -1 when there is none before `limit`.
template <typename List>
int64_t FindBreakEnd(const Document& document, const List& list, int64_t first_key, int64_t limit,
                     Int64Range table) {
  // An entry's key is one more than the position of its break, so the key found is also the
  // exclusive end of the row or cell.
  for (auto entry = list.FindUpper(first_key); entry; ++entry) {
    const int64_t key = entry.position();
    if (key >= limit) return -1;
    if (list.IsPlaceholder(entry.value())) continue;
    // The break of a table nested in a cell has that table's range and is passed over.
    if (document.FindTableRange(key - 1) == table) return key;
  }
  return -1;
}

Piece ControlAt(const Document& document, int64_t position) {
  return {PieceKind::kControl, document.FindSdtRange(position)};
}

}  // namespace

int32_t ControlLevelAt(const Document& document, int64_t position) {
  // As with breaks, the entry of a mark at `position` has the key `position + 1`.
  const model::EGSdtPr* properties = document.sdts().Find(position + 1);
  return properties && properties->has_type() ? properties->type().val() : 0;
}

Piece BlockPieceAt(const Document& document, int64_t position) {
  const char16_t unit = document.CharAt(position);
  // A control of another level, such as one within a paragraph, falls through to the paragraph
  // below.
  if (unit == PlaceHolder::kSdtStart &&
      ControlLevelAt(document, position) == model::STSdtType_block) {
    Piece control = ControlAt(document, position);
    // A control that ends with a table has its end mark in front of the paragraph mark of the
    // table's last cell, as the import places it: the control reaches behind the table.
    if (control.range.IsValid()) {
      // Climbs from the table around the end mark to those around it, as long as they start inside
      // the control. With a control at [10, 58) and a table at [11, 62), the end mark at 57 lies
      // in the table, so the end becomes 62. A table that starts before the control is one the
      // control lies in, and must not widen it.
      for (Int64Range table = document.FindTableRange(control.range.end - 1);
           table.IsValid() && table.start > control.range.start;
           table = document.FindTableRange(table.start - 1)) {
        control.range.end = std::max(control.range.end, table.end);
      }
    }
    return control;
  }
  if (unit == PlaceHolder::kTableStart) {
    return {PieceKind::kTable, document.FindTableRange(position)};
  }
  return {PieceKind::kParagraph, document.FindParagraphRange(position)};
}

Piece RowPieceAt(const Document& document, int64_t position, Int64Range table) {
  if (document.CharAt(position) == PlaceHolder::kSdtStart &&
      ControlLevelAt(document, position) == model::STSdtType_row) {
    const Piece control = ControlAt(document, position);
    // A control that does not get past `position` would stall the walk, so the search for a break
    // is tried instead.
    if (control.Advances(position)) return control;
  }
  // The search starts one key later than the one for cells: a row needs a break behind `position`,
  // while a cell may be its break alone. At 20, a cell can be [20, 21), but a row ends at 22 or
  // later.
  const int64_t end = FindBreakEnd(document, document.table_rows(), position + 1, table.end, table);
  if (end < 0) return {};
  return {PieceKind::kRow, {position, end}};
}

Piece CellPieceAt(const Document& document, int64_t position, Int64Range row, Int64Range table) {
  if (document.CharAt(position) == PlaceHolder::kSdtStart &&
      ControlLevelAt(document, position) == model::STSdtType_cell) {
    const Piece control = ControlAt(document, position);
    if (control.Advances(position)) return control;
  }
  const int64_t end = FindBreakEnd(document, document.table_cols(), position, row.end, table);
  if (end < 0) return {};
  return {PieceKind::kCell, {position, end}};
}

bool FieldWritable(const Document& document, Int64Range field) {
  // Fewer than two units cannot hold both a begin and an end mark.
  if (!field.IsValid() || field.length() < 2 ||
      document.CharAt(field.end - 1) != PlaceHolder::kFieldEnd) {
    return false;
  }
  const std::shared_ptr<field::FieldCode> code =
      field::Decode(document.SubText(field.start, field.length()));
  if (!code) return false;
  // An audio field without extra data decodes, but still counts as not writable.
  const auto* audio = dynamic_cast<const field::AudioFieldCode*>(code.get());
  return audio == nullptr || !audio->ExtraData().empty();
}

std::string SubstoryTextFault(const Document& document, model::STStoryType kind) {
  const int64_t begin = document.FindStoryBeginPos(kind);
  const int64_t end = document.FindStoryEndPos(kind);
  // At most one unit is taken as an empty block, which has no fault.
  if (end <= begin + 1) return {};
  const std::u16string text = document.SubText(begin, end - begin);
  const auto at = [&](int64_t p) { return text[static_cast<size_t>(p - begin)]; };
  if (at(begin) != PlaceHolder::kSubStoryBegin) {
    return Format("[{}] | substory begin not matched", begin);
  }
  if (at(end - 1) != PlaceHolder::kStoryBreak) {
    return Format("[{}] | storybreak not matched", end - 1);
  }
  if (end - 2 < begin || at(end - 2) != PlaceHolder::kSubStoryEnd) {
    return Format("[{}] | substory end not matched", end - 2);
  }
  // With both ends checked, each further begin mark must directly follow an end mark, and each end
  // mark but the last must directly precede a begin mark. With a begin mark at 12 and another at
  // 13, the fault names 12, where an end mark was due. The two bounds on `i` also keep the
  // neighbour read inside `text`.
  for (int64_t i = begin; i < end; ++i) {
    if (i > begin && at(i) == PlaceHolder::kSubStoryBegin &&
        at(i - 1) != PlaceHolder::kSubStoryEnd) {
      return Format("[{}] | substory end 0x1d not matched", i - 1);
    }
    if (i < end - 2 && at(i) == PlaceHolder::kSubStoryEnd &&
        at(i + 1) != PlaceHolder::kSubStoryBegin) {
      return Format("[{}] | substory start 0x1c not matched", i + 1);
    }
  }
  return {};
}

}  // namespace brevane::docs::core::doc
