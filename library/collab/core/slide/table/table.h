#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/shape/shapes.h"
#include "collab/core/slide/table/dimension_property.h"
#include "collab/core/slide/table/table_range.h"
#include "collab/core/slide/text/text_body.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// One cell of a slide table. Merged areas live in the table's merge manager, not here.
struct Cell {
  TextBody text_body;
  std::shared_ptr<model::CTTableCellProperties> properties =
      std::make_shared<model::CTTableCellProperties>();  // Never null.
};

// Error 22 for a table beyond the limits on tables, or with a negative count.
ErrorRef CheckTableSize(int64_t rows, int64_t cols);

using RowHeights = DimensionProperty<model::CTTableRow>;
using ColWidths = DimensionProperty<model::CTTableCol>;

// A table shape: a grid of cells, row-major, every row as long as the first; one height per row
// and one width per column (the `h` and `w` of the entries, in EMU); the merged areas; the table's
// properties. Requests outside the grid change nothing, except that the dimension lists and merged
// areas follow every row and column edit.
class Table : public BaseShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE;

  // `rows` rows of `cols` new cells, without heights, widths or merges. The caller checks the size
  // with CheckTableSize; a negative count counts as 0.
  Table(std::string id, int64_t rows, int64_t cols);

  std::string name() const override { return nv_props_->name; }
  const std::shared_ptr<GraphicalObjectFrameNonVisualProps>& nv_props() const { return nv_props_; }
  const std::shared_ptr<model::CTTableProperties>& table_properties() const {
    return table_properties_;
  }
  const std::shared_ptr<ColWidths>& col_widths() const { return col_widths_; }
  const std::shared_ptr<RowHeights>& row_heights() const { return row_heights_; }
  const std::vector<std::vector<std::shared_ptr<Cell>>>& cells() const { return cells_; }
  const std::shared_ptr<MergeManager>& merge_manager() const { return merge_manager_; }

  int64_t row_count() const { return static_cast<int64_t>(cells_.size()); }
  int64_t col_count() const {
    return cells_.empty() ? 0 : static_cast<int64_t>(cells_.front().size());
  }

  // Rows (columns) first to last, inclusive, take the height (width).
  void SetTableRowHeight(int64_t first, int64_t last, double height);
  void SetTableColWidth(int64_t first, int64_t last, double width);
  // 0.0 for an entry without `h` (`w`); error 34 for a position without an entry.
  ErrorOr<double> GetRowHeight(int64_t row) const;
  ErrorOr<double> GetColWidth(int64_t col) const;

  // Rows and columns inserted before `index`, or deleted from `index` on. New cells are empty, and
  // new rows and columns get an empty height or width where the table has any. An insert that
  // would take the table beyond the limits fails and changes nothing.
  ErrorRef InsertRow(int64_t index, int64_t count);
  void DeleteRow(int64_t index, int64_t count);
  ErrorRef InsertCol(int64_t index, int64_t count);
  void DeleteCol(int64_t index, int64_t count);

  // As the merge manager allows.
  void Merge(const TableRange& range);
  void Unmerge(const TableRange& range);

  // Every cell of `range`, clipped to the table, gets its own copy of `properties`, or with `clear`
  // an empty message.
  void SetCellProperties(const TableRange& range, const model::CTTableCellProperties& properties,
                         bool clear);
  // The table's own cell, or null outside the table.
  std::shared_ptr<Cell> GetCell(int64_t row, int64_t col) const;
  void SetProperties(const model::CTTableProperties& properties);

 private:
  std::vector<std::shared_ptr<Cell>> NewRow(int64_t cols) const;

  std::shared_ptr<GraphicalObjectFrameNonVisualProps> nv_props_ =
      std::make_shared<GraphicalObjectFrameNonVisualProps>();
  std::shared_ptr<model::CTTableProperties> table_properties_;
  std::shared_ptr<ColWidths> col_widths_ = std::make_shared<ColWidths>();
  std::shared_ptr<RowHeights> row_heights_ = std::make_shared<RowHeights>();
  std::vector<std::vector<std::shared_ptr<Cell>>> cells_;
  std::shared_ptr<MergeManager> merge_manager_ = std::make_shared<MergeManager>();
};

}  // namespace brevane::docs::core::slide
