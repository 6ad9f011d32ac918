// The structure of a word document's text as the export writes it: what each container holds at a
// position. The export walks its nodes with these functions, and the judgement of an edit
// (structure_judge.h) walks the same way, so that the two cannot disagree on what can be written.
//
// A container of blocks (a section, a sub-story, a table cell, a block-level content control)
// holds, one behind the other, block-level controls, tables and paragraphs. A table holds rows
// and row-level controls, a row cells and cell-level controls. A piece that ends at or before the
// position it was asked for is none: the export cannot write what lies there, nor anything after
// it in its story.
#pragma once

#include <cstdint>
#include <string>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

enum class PieceKind : uint8_t { kNone, kParagraph, kTable, kControl, kRow, kCell };

struct Piece {
  PieceKind kind = PieceKind::kNone;
  Int64Range range = kInvalidInt64Range;

  // Whether the piece takes the text at `position` on: it is one, and ends behind it.
  bool Advances(int64_t position) const {
    return kind != PieceKind::kNone && range.IsValid() && range.end > position;
  }
};

// The level (STSdtType) of the content control whose start mark is at `position`; 0 for none.
int32_t ControlLevelAt(const Document& document, int64_t position);

// What a container of blocks holds at `position`: a block-level control that starts there, a table
// that starts there, or else the paragraph around it (FindParagraphRange).
Piece BlockPieceAt(const Document& document, int64_t position);

// What `table` holds at `position`: a row-level control that starts there, or the row that ends at
// the first row break of `table` itself behind `position`. kNone when no such break lies before
// the table's end.
Piece RowPieceAt(const Document& document, int64_t position, Int64Range table);

// What the row `row` of `table` holds at `position`: a cell-level control that starts there, or the
// cell that ends at the first cell break of `table` itself at `position` or behind it, before the
// row's end.
Piece CellPieceAt(const Document& document, int64_t position, Int64Range row, Int64Range table);

// Whether the export can write the field at `field` (from its begin mark through its end mark):
// its code decodes as a field. One that it cannot write it leaves out whole, result and all.
bool FieldWritable(const Document& document, Int64Range field);

// Why the block of sub-stories of `kind` is not a row of SubStoryBegin ... SubStoryEnd pairs ended
// by a StoryBreak: "[12] | substory begin not matched" and so on, naming the first position that
// is wrong; empty when it is, or when the block is empty. Linear in the block.
std::string SubstoryTextFault(const Document& document, model::STStoryType kind);

}  // namespace brevane::docs::core::doc
