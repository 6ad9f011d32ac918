/*
 * Splits tables, rows and cells into child nodes by walking their positions in order, each piece
 * starting where the last one ended. Where the text cannot be divided, the walk stops and notes
 * the place on the shared node source, from which CheckAllWritten can make an error; a caller of
 * GetChildren sees just a shorter or empty list.
 */
#include "bedrock/logging/log.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr Logger kCellLogger{"TableCellNode"};

}  // namespace

int32_t SdtNode::LevelAt(const core::doc::Document& document, int64_t position) {
  return core::doc::ControlLevelAt(document, position);
}

// Rows and cells are pieces of the structure's own description, which the judgement of an edit
// reads too.
Nodes TableNode::GetChildren() const {
  Nodes children;
  // The table's first and last positions stay out of the scan: a table at [10,30) is walked from
  // 11 up to, but not including, 29.
  for (int64_t p = start() + 1; p < end() - 1;) {
    const core::doc::Piece piece = core::doc::RowPieceAt(document(), p, range());
    // The loop continues from the piece's end, so a piece that does not advance would repeat
    // forever. Rows already collected are dropped as well.
    if (!piece.Advances(p)) {
      source()->NoteUnwritable(p);
      return {};
    }
    if (piece.kind == core::doc::PieceKind::kControl) {
      children.push_back(std::make_shared<SdtNode>(source(), piece.range.start, piece.range.end));
    } else {
      children.push_back(std::make_shared<TableRowNode>(source(), p, piece.range.end));
    }
    p = piece.range.end;
  }
  return children;
}

Nodes TableRowNode::GetChildren() const {
  Nodes children;
  // A row node holds just its own range, so the enclosing table is looked up once, from the row's
  // last position, and handed to each cell lookup.
  const core::Int64Range table = document().FindTableRange(end() - 1);
  for (int64_t p = start(); p < end() - 1;) {
    const core::doc::Piece piece = core::doc::CellPieceAt(document(), p, range(), table);
    if (!piece.Advances(p)) {
      source()->NoteUnwritable(p);
      return {};
    }
    if (piece.kind == core::doc::PieceKind::kControl) {
      children.push_back(std::make_shared<SdtNode>(source(), piece.range.start, piece.range.end));
    } else {
      children.push_back(std::make_shared<TableCellNode>(source(), p, piece.range.end));
    }
    p = piece.range.end;
  }
  return children;
}

Nodes TableCellNode::GetChildren() const {
  Nodes children;
  for (int64_t p = start(); p < end() - 1;) {
    const core::doc::Piece piece = core::doc::BlockPieceAt(document(), p);
    NodePtr child;
    if (piece.Advances(p)) {
      const auto [from, to] = piece.range;
      if (piece.kind == core::doc::PieceKind::kControl) {
        child = std::make_shared<SdtNode>(source(), from, to);
      } else if (piece.kind == core::doc::PieceKind::kTable) {
        child = std::make_shared<TableNode>(source(), from, to);
      } else {
        child = std::make_shared<ParagraphNode>(source(), from, to);
      }
    }
    // Still null when the piece did not advance. Unlike a table or row, the cell keeps the
    // children found before this position.
    if (!child) {
      kCellLogger.W("[{},{}) | {} : [{}] is empty", start(), end(), p,
                    PlaceHolderName(document().CharAt(p)));
      source()->NoteUnwritable(p);
      break;
    }
    // The end must be read before the move, which leaves child null.
    p = child->end();
    children.push_back(std::move(child));
  }
  return children;
}

}  // namespace brevane::docs::ooxml::exporter::doc
