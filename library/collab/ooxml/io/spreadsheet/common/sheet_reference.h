#pragma once

#include <string>
#include <string_view>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::ooxml {

// An A1 reference with its sheet, such as Sheet1!B2:C5, 'My Sheet'!$A$1 or 'It''s'!3:5, parsed into
// a sheet name and a block of the sheet model, and written back.
//
// Reading: a cell keeps its indices; a whole row (3) or column (C) is open towards the sheet's
// edge, and so is a block that reaches the edge from row 1 or column A (A1:XFD5 is rows 1 to 5);
// anything past the edge is invalid. A quoted name has its doubled apostrophes read as one.
class SheetReference {
 public:
  SheetReference() = default;
  explicit SheetReference(std::string_view text) { ParseReference(text); }
  SheetReference(std::string_view name, std::string_view ref) {
    ParseName(name);
    ParseRef(ref);
  }
  SheetReference(std::string_view name, const core::sheet::Rect& rect) : rect_(rect) {
    ParseName(name);
  }

  // A sheet name, "!" and a cell or block. False, changing nothing, when the text has no "!", an
  // empty side, or a "#REF!" outside quotes; otherwise the result of ParseRef.
  bool ParseReference(std::string_view text);
  // A name in apostrophes, or without any; another name leaves the name empty.
  void ParseName(std::string_view text);
  // A cell, a block of two cells, rows or columns; false, leaving the block, for anything else. A
  // reversed block is read, and is invalid.
  bool ParseRef(std::string_view text);

  bool IsInvalid() const { return name_.empty() || rect_.IsInvalid(); }
  bool IsRectInvalid() const { return rect_.IsInvalid(); }

  const std::string& name() const { return name_; }
  const core::sheet::Rect& rect() const { return rect_; }
  core::sheet::GridRange MakeGridRange(const std::string& sheet_id) const {
    return {sheet_id, rect_};
  }

  // The block alone, such as B2:C5 (always with the colon), 3:5 or B:D, or "#REF!" when invalid.
  // The full form writes whole rows and columns with both corners (A3:XFD5); the long one puts "$"
  // before every column and row.
  std::string ToReferenceRect(bool full) const { return FormatReference(rect_, false, full); }
  std::string ToLongReferenceRect(bool full) const { return FormatReference(rect_, true, full); }
  // The name in apostrophes, with its apostrophes doubled, then "!" and the block.
  std::string ToReference(bool full) const;
  std::string ToLongReference(bool full) const;

  static std::string FormatReference(const core::sheet::Rect& rect, bool dollar, bool full);
  // `rect` with each of its reversed bounds turned round; one that then runs from the first row
  // or column to the last is open towards the edge, as if read so (A1048576:A1 is column A).
  static core::sheet::Rect TurnedRound(core::sheet::Rect rect);

 private:
  std::string name_;
  core::sheet::Rect rect_ = core::sheet::Rect::Empty();
};

}  // namespace brevane::docs::ooxml
