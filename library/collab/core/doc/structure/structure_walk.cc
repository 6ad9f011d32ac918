#include "collab/core/doc/structure/structure_walk.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/paragraph_content.h"
#include "collab/core/doc/structure/structure_marks.h"

namespace brevane::docs::core::doc {
namespace {

// Whether [start, end) of a piece takes in what changed in `span`: overlaps its text, or holds
// the place where a deletion closed up strictly inside.
// A control's last paragraph ends behind its end mark, so what changes just behind a control
// reaches into it.
bool Reaches(const Piece& piece, Int64Range span) {
  const int64_t end = piece.range.end + (piece.kind == PieceKind::kControl ? 1 : 0);
  if (span.start == span.end) return piece.range.start < span.start && span.start < end;
  return piece.range.start < span.end && span.start < end;
}

// A cell of a row of a table, by the grid columns that it spans, and its part in a vertical merge.
struct GridCell {
  int64_t column = 0;
  int64_t cell_break = 0;
  bool merged = false;
  bool restarts = false;
};

// The cells of `row` of `table` itself, cell-level controls passed over, in column order.
std::vector<GridCell> GridCells(const Document& document, Int64Range row, Int64Range table) {
  std::vector<GridCell> cells;
  const model::CTTrPr* row_properties = document.table_rows().Find(row.end);
  int64_t column = row_properties ? row_properties->grid_before().val().value() : 0;
  for (int64_t p = row.start; p < row.end - 1;) {
    const Piece piece = CellPieceAt(document, p, row, table);
    if (!piece.Advances(p)) break;
    if (piece.kind == PieceKind::kCell) {
      const int64_t cell_break = piece.range.end - 1;
      const model::CTTcPr* cell = document.table_cols().Find(cell_break + 1);
      const bool merged = cell != nullptr && cell->has_v_merge();
      cells.push_back(
          {column, cell_break, merged, merged && cell->v_merge().val() == model::STMerge_restart});
      const int64_t span =
          cell != nullptr && cell->has_grid_span() ? cell->grid_span().val().value() : 1;
      column += std::max<int64_t>(span, 1);
    }
    p = piece.range.end;
  }
  return cells;
}

// The cell of `cells` that starts at grid column `column`, or none.
template <typename Cells>
auto CellAtColumn(Cells& cells, int64_t column) -> decltype(&*cells.begin()) {
  const auto cell = std::ranges::lower_bound(cells, column, {}, &GridCell::column);
  return cell != cells.end() && cell->column == column ? &*cell : nullptr;
}

// Notes in `merges`, where given, the merge of the cell at `key` before its first repair.
void RememberMerge(std::vector<MergeRepair>* merges, int64_t key, bool started) {
  if (merges == nullptr || std::ranges::find(*merges, key, &MergeRepair::key) != merges->end()) {
    return;
  }
  merges->push_back({key, started});
}

// Without `repairs` a walk only reads the document.
class Walk {
 public:
  Walk(Document& document, std::vector<std::string>* repairs, std::vector<MergeRepair>* merges)
      : document_(document), repairs_(repairs), merges_(merges) {}

  // The container's pieces from the one that holds the start of `span` to the first that starts
  // behind it; those that `span` reaches into, whole.
  std::string Local(const Container& container, Int64Range span) {
    touched_ = span;
    if (container.kind == ContainerKind::kTable) return Table(container.range);
    if (container.kind == ContainerKind::kStory) return Stories(span);
    return Blocks(container, span, false);
  }

  // Each cell that a table ends, before which a paragraph is to be added.
  const std::vector<MissingParagraph>& missing() const { return missing_; }
  // The paragraphs judged down to their runs.
  std::vector<Int64Range>& paragraphs() { return paragraphs_; }
  // The text that the walk has looked at.
  Int64Range seen() const { return seen_; }

 private:
  void Saw(Int64Range range) {
    seen_ = seen_.IsValid()
                ? Int64Range{std::min(seen_.start, range.start), std::max(seen_.end, range.end)}
                : range;
  }

  std::string Unwritable(const Container& container, int64_t at) {
    Saw({at, at + 1});
    const std::string what = MarkName(document_.CharAt(at));
    const std::string_view pieces = container.kind == ContainerKind::kTable ? "row"
                                    : container.kind == ContainerKind::kRow
                                        ? "cell"
                                        : "paragraph, table or content control";
    return Format("leaves {} at {} in no {} that the {} at [{}, {}) can hold", what, at, pieces,
                  ContainerName(document_, container), container.range.start, container.range.end);
  }

  // Where the piece of `container` that holds `q` starts.
  int64_t PieceStart(const Container& container, int64_t q) const {
    const Int64Range content = container.content;
    q = std::clamp(q, content.start, std::max(content.start, content.end - 1));
    int64_t start = -1;
    const auto inside = [&](Int64Range range) {
      return range.IsValid() && content.start <= range.start && range.end <= content.end;
    };
    for (Int64Range table = document_.FindTableRange(q); inside(table);
         table = document_.tables().FindPairAround(table.start)) {
      start = table.start;
    }
    for (Int64Range control = document_.sdts().empty() ? kInvalidInt64Range
                                                       : document_.FindSdtRange(q);
         inside(control); control = document_.sdts().FindPairAround(control.start)) {
      if (ControlLevelAt(document_, control.start) == model::STSdtType_block &&
          (start < 0 || control.start < start)) {
        start = control.start;
      }
    }
    if (start >= 0) return start;
    const Int64Range paragraph = document_.FindParagraphRange(q);
    return inside(paragraph) ? paragraph.start : content.start;
  }

  // The blocks of `container`: all of them when `whole`, else those about `span`.
  std::string Blocks(const Container& container, Int64Range span, bool whole) {
    if (++depth_ > kMaxDepth) return NestedTooDeep();
    const int64_t limit = container.content.end;
    int64_t p = whole ? container.content.start
                      : PieceStart(container, std::max(span.start - 1, container.content.start));
    PieceKind last = PieceKind::kNone;
    int64_t count = 0;
    while (p < limit) {
      if (!whole && p > span.end) {
        --depth_;
        return {};
      }
      // A section that ends inside a block-level control goes on behind its break.
      if (container.kind == ContainerKind::kControl &&
          document_.CharAt(p) == PlaceHolder::kSectionBreak) {
        ++p;
        continue;
      }
      const Piece piece = BlockPieceAt(document_, p);
      // A piece may run past the limit, as a control's last paragraph runs past its end mark.
      if (!piece.Advances(p)) return Unwritable(container, p);
      Saw(piece.range);
      if (whole || Reaches(piece, span)) {
        std::string fault;
        if (piece.kind == PieceKind::kParagraph && Reaches(piece, touched_)) {
          fault = ParagraphFault(document_, piece.range, depth_);
          paragraphs_.push_back(piece.range);
        }
        if (piece.kind == PieceKind::kTable) fault = Table(piece.range);
        if (piece.kind == PieceKind::kControl) {
          fault = Blocks(
              {ContainerKind::kControl, piece.range, {piece.range.start + 1, piece.range.end - 1}},
              span, true);
        }
        if (!fault.empty()) return fault;
      }
      last = piece.kind;
      ++count;
      p = piece.range.end;
    }
    --depth_;
    if (container.kind == ContainerKind::kSection && last == PieceKind::kTable) {
      missing_.push_back({limit, ContainerKind::kSection});
    }
    if (container.kind != ContainerKind::kCell) return {};
    if (p == container.content.start && count == 0) {
      return Format("leaves the cell at [{}, {}) without a paragraph", container.range.start,
                    container.range.end);
    }
    if (last == PieceKind::kTable) missing_.push_back({limit, ContainerKind::kCell});
    return {};
  }

  // A whole table: its rows, their cells and what those hold; then its vertical merges.
  std::string Table(Int64Range table) {
    Saw(table);
    const Container container{ContainerKind::kTable, table, {table.start + 1, table.end - 1}};
    int64_t rows = 0;
    std::vector<Int64Range> direct_rows;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const Piece piece = RowPieceAt(document_, p, table);
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault;
      if (piece.kind == PieceKind::kRow) {
        fault = Row(piece.range, table);
        direct_rows.push_back(piece.range);
      } else {
        fault = ControlOf(piece.range, table, model::STSdtType_row);
      }
      if (!fault.empty()) return fault;
      ++rows;
      p = piece.range.end;
    }
    if (rows == 0) {
      return Format("leaves the table at [{}, {}) without a row", table.start, table.end);
    }
    if (repairs_ != nullptr) RepairMerges(direct_rows, table);
    return {};
  }

  // The rows of a row-level control, or the cells of a cell-level one, as the export finds them.
  std::string ControlOf(Int64Range control, Int64Range table, int32_t level) {
    const Container container{
        ContainerKind::kControl, control, {control.start + 1, control.end - 1}};
    const bool rows = level == model::STSdtType_row;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const bool nested =
          document_.CharAt(p) == PlaceHolder::kSdtStart && ControlLevelAt(document_, p) == level;
      const Piece piece = nested ? Piece{PieceKind::kControl, document_.FindSdtRange(p)}
                          : rows ? Piece{PieceKind::kRow, document_.FindRowRange(p)}
                                 : Piece{PieceKind::kCell, document_.FindCellRange(p)};
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault = nested ? ControlOf(piece.range, table, level)
                          : rows ? Row(piece.range, table)
                                 : Cell(piece.range);
      if (!fault.empty()) return fault;
      p = piece.range.end;
    }
    return {};
  }

  std::string Row(Int64Range row, Int64Range table) {
    const Container container{ContainerKind::kRow, row, {row.start, row.end - 1}};
    int64_t cells = 0;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const Piece piece = CellPieceAt(document_, p, row, table);
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault = piece.kind == PieceKind::kCell
                              ? Cell(piece.range)
                              : ControlOf(piece.range, table, model::STSdtType_cell);
      if (!fault.empty()) return fault;
      ++cells;
      p = piece.range.end;
    }
    if (cells == 0) {
      return Format("leaves the row at [{}, {}) without a cell", row.start, row.end);
    }
    return {};
  }

  std::string Cell(Int64Range cell) {
    return Blocks({ContainerKind::kCell, cell, {cell.start, cell.end - 1}}, cell, true);
  }

  // Every section and sub-story that `span` meets, about the span.
  std::string Stories(Int64Range span) {
    for (int64_t x = std::max<int64_t>(span.start - 1, 0);
         x <= span.end && x < document_.length();) {
      const Container story = StoryLevel(document_, x);
      Saw({x, x + 1});
      if (story.kind == ContainerKind::kStory) {
        if (!OwnsNoText(document_.CharAt(x))) {
          return Format(
              "leaves {} at {} outside every section, header, footer, note, comment "
              "and text box",
              MarkName(document_.CharAt(x)), x);
        }
        // A section's properties are those of its last paragraph: the package has no section
        // without one, and would read one back.
        if (document_.CharAt(x) == PlaceHolder::kSectionBreak &&
            document_.sections().Range(x).start == x &&
            StoryTypeAt(document_, x) == model::STStoryType_mainDocument) {
          return Format("leaves the section at [{}, {}) without a paragraph", x, x + 1);
        }
        ++x;
        continue;
      }
      std::string fault = Blocks(story, span, false);
      if (!fault.empty()) return fault;
      x = story.range.end;
    }
    return {};
  }

  // A cell that continues a vertical merge which no cell above it in the same grid column takes
  // part in starts the merge instead; one that starts a merge right under a cell that starts one
  // (the rows that went on with it were deleted) leaves that cell in no merge, as the package
  // reads a merge of one cell back.
  void RepairMerges(const std::vector<Int64Range>& rows, Int64Range table) {
    std::vector<GridCell> above;
    for (const Int64Range row : rows) {
      std::vector<GridCell> current = GridCells(document_, row, table);
      for (GridCell& cell : current) {
        GridCell* upper = CellAtColumn(above, cell.column);
        // A merge that a repair changed and the command makes whole again (the undo of the
        // deletion that it followed) is as it was.
        if (upper != nullptr && !upper->merged && cell.merged && !cell.restarts &&
            Forget(upper->cell_break + 1, true)) {
          SetMerge(upper->cell_break + 1, model::STMerge_restart);
          upper->merged = upper->restarts = true;
        }
        if ((cell.restarts || !cell.merged) && upper != nullptr && upper->merged &&
            Forget(cell.cell_break + 1, false)) {
          SetMerge(cell.cell_break + 1, model::STMerge_continue);
          cell.merged = true;
          cell.restarts = false;
        }
        if (cell.merged && !cell.restarts && !(upper != nullptr && upper->merged)) {
          SetMerge(cell.cell_break + 1, model::STMerge_restart);
          Remember(cell.cell_break + 1, false);
          cell.restarts = true;
          repairs_->push_back(
              Format("the cell that ends at {} went on with a vertical merge that no cell above it "
                     "starts: it starts the merge now",
                     cell.cell_break));
        } else if (cell.restarts && upper != nullptr && upper->restarts) {
          model::CTTcPr patch;
          patch.set_v_merge_i(true);
          std::ignore = document_.SetTableColumnProperty(upper->cell_break + 1, patch);
          Remember(upper->cell_break + 1, true);
          repairs_->push_back(Format(
              "the cell that ends at {} started a vertical merge that the cell below it starts "
              "again: it takes part in no merge now",
              upper->cell_break));
        }
      }
      above = std::move(current);
    }
  }

  void SetMerge(int64_t key, model::STMerge merge) {
    model::CTTcPr patch;
    patch.mutable_v_merge()->set_val(merge);
    std::ignore = document_.SetTableColumnProperty(key, patch);
  }
  // The merge of the cell at `key` before its first repair.
  void Remember(int64_t key, bool started) { RememberMerge(merges_, key, started); }
  // Whether the cell at `key` was repaired from such a merge; it is forgotten.
  bool Forget(int64_t key, bool started) {
    if (merges_ == nullptr) return false;
    const auto found = std::ranges::find_if(*merges_, [&](const MergeRepair& merge) {
      return merge.key == key && merge.started == started;
    });
    if (found == merges_->end()) return false;
    merges_->erase(found);
    return true;
  }

  Document& document_;
  std::vector<std::string>* repairs_;
  std::vector<MergeRepair>* merges_;
  std::vector<MissingParagraph> missing_;
  std::vector<Int64Range> paragraphs_;
  Int64Range seen_ = kInvalidInt64Range;
  // The span that the walk judges: the paragraphs that it reaches are walked down to their runs.
  Int64Range touched_ = kInvalidInt64Range;
  int depth_ = 0;
};

}  // namespace

WalkedStructure WalkStructure(Document& document, const Container& container, Int64Range span,
                              std::vector<std::string>* repairs, std::vector<MergeRepair>* merges) {
  Walk walk(document, repairs, merges);
  WalkedStructure walked;
  walked.fault = walk.Local(container, span);
  walked.missing = walk.missing();
  walked.seen = walk.seen();
  walked.paragraphs = std::move(walk.paragraphs());
  return walked;
}

void RestartMergesOfDeletedRows(Document& document, Int64Range deleted,
                                std::vector<std::string>& repairs,
                                std::vector<MergeRepair>* merges) {
  // Rows behind a row of the table, to the start of another: most deletions are not.
  if (deleted.start <= 0 || deleted.start >= deleted.end || deleted.end >= document.length() ||
      document.CharAt(deleted.start - 1) != PlaceHolder::kTableRowBreak ||
      document.CharAt(deleted.end - 1) != PlaceHolder::kTableRowBreak) {
    return;
  }
  const Int64Range table = document.FindTableRange(deleted.end);
  if (!table.IsValid() || table.start >= deleted.start) return;
  const Piece below = RowPieceAt(document, deleted.end, table);
  if (below.kind != PieceKind::kRow || below.range.start != deleted.end) return;
  // With no row of a merge above, the walk's repair of a merge that no cell starts holds.
  const int64_t above_end = deleted.start - 1;
  if (above_end <= table.start) return;
  const Int64Range above_row = document.FindRowRange(above_end);
  if (above_row.end != deleted.start) return;
  const std::vector<GridCell> above = GridCells(document, above_row, table);
  std::vector<std::vector<GridCell>> gone;
  for (int64_t p = deleted.start; p < deleted.end;) {
    const Piece row = RowPieceAt(document, p, table);
    if (row.kind != PieceKind::kRow || row.range.start != p || row.range.end > deleted.end) return;
    gone.push_back(GridCells(document, row.range, table));
    p = row.range.end;
  }
  for (const GridCell& cell : GridCells(document, below.range, table)) {
    if (!cell.merged || cell.restarts) continue;
    const GridCell* joined = CellAtColumn(above, cell.column);
    if (joined == nullptr || !joined->merged) continue;
    // Up through the deleted rows while their cells go on with the merge, to the one that starts
    // it.
    for (auto row = gone.rbegin(); row != gone.rend(); ++row) {
      const GridCell* upper = CellAtColumn(*row, cell.column);
      if (upper == nullptr || !upper->merged) break;
      if (!upper->restarts) continue;
      model::CTTcPr patch;
      patch.mutable_v_merge()->set_val(model::STMerge_restart);
      std::ignore = document.SetTableColumnProperty(cell.cell_break + 1, patch);
      // The deletion's shift takes it on to the text that it leaves.
      RememberMerge(merges, cell.cell_break + 1, false);
      repairs.push_back(Format(
          "the cell that ends at {} went on with a vertical merge that a deleted row started: it "
          "starts a merge of its own now",
          cell.cell_break - (deleted.end - deleted.start)));
      break;
    }
  }
}

}  // namespace brevane::docs::core::doc
