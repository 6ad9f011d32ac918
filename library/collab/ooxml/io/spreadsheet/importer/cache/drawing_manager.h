// A worksheet's drawing part on its way to the model: one drawing per anchor, groups split into
// their members or kept whole, two-cell anchors made one-cell ones by measuring the cells they
// cover, and how far down and right the drawings reach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/group_splitter.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// One drawing after the split.
struct DrawInfo {
  model::STDrawingType type = model::STDrawingType_PBDEFAULT;
  // What the drawing shows: the chart's part location, the picture's reference, a content part's
  // id, or a new id for a shape, connector or group.
  std::string object_id;
  int32_t order = 0;  // In the split list, from 0; dropped drawings leave gaps.
  std::shared_ptr<model::CTDrawingDmlXdr> drawing;  // Holding this one anchor.
};

class DrawingManager {
 public:
  // `ids` belongs to the package context, which outlives every cache it keeps; null without one.
  DrawingManager(std::shared_ptr<WorkbookCache> workbook_cache, GlobalIDResolver* ids);

  // Keeps the part's message, shared, in place of an earlier one.
  void SetCTDrawing(const std::shared_ptr<model::CTDrawingDmlXdr>& drawing) { drawing_ = drawing; }
  bool IsInvalid() const { return drawing_ == nullptr; }

  // The sheet's default row height and column width, where given and above 0.
  void InitRowAndCol(const model::CTSheetFormatPr& format);
  // The row's `ht`, in pixels; a later call for the row replaces it.
  void CollectRowHeight(const model::CTRowSml& row);
  // A run of the `cols` element whose `width` is already in pixels.
  void CollectColWidth(const model::CTCol& col);

  // Pixels of rows (columns) first … last − 1; 0 when first ≥ last.
  double MeasureRowHeight(int64_t first, int64_t last) const;
  double MeasureColWidth(int64_t first, int64_t last) const;

  // Widens the edge to one past the cell in which a one-cell anchor's bottom-right corner lies.
  void UpdateEdge(const model::EGAnchorDmlXdr& anchor, const GrpspSpliter& splitter);
  // Makes a two-cell anchor a one-cell anchor whose extent is the cells it covers, unless the
  // switch two-cell to one-cell off is set.
  void AdjustTwoCellAnchorToOne(model::EGAnchorDmlXdr& anchor) const;

  // One drawing per anchor, groups split unless group split off is set; also advances the edge.
  std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> SplitDrawingInner(
      const std::shared_ptr<model::CTDrawingDmlXdr>& drawing);
  // The drawings of the part described, in place of the previous result; a drawing without an
  // object id is left out with a log. Empty while no part is set.
  const std::shared_ptr<std::vector<std::shared_ptr<DrawInfo>>>& SplitDrawing();

  void set_two_cell_to_one_cell_off(bool off) { two_cell_to_one_cell_off_ = off; }
  void set_group_split_off(bool off) { group_split_off_ = off; }

  // One past the last row and column that the drawings reach.
  const core::sheet::Location& edge() const { return edge_; }
  void set_edge(const core::sheet::Location& edge) { edge_ = edge; }

  const RowHeights& row_heights() const { return row_heights_; }
  const std::vector<ColHeightInfo>& col_widths() const { return col_widths_; }
  const XfmInfo& sizes() const { return sizes_; }

 private:
  std::shared_ptr<model::CTDrawingDmlXdr> drawing_;
  std::shared_ptr<std::vector<std::shared_ptr<DrawInfo>>> split_ =
      std::make_shared<std::vector<std::shared_ptr<DrawInfo>>>();
  std::shared_ptr<WorkbookCache> workbook_cache_;
  RowHeights row_heights_;
  std::vector<ColHeightInfo> col_widths_;
  GlobalIDResolver* ids_;
  XfmInfo sizes_;
  bool two_cell_to_one_cell_off_ = false;
  bool group_split_off_ = false;
  core::sheet::Location edge_{0, 0};
  // Built on first use from the sizes above, and dropped when they change.
  mutable std::shared_ptr<const LineSizes> row_sums_;
  mutable std::shared_ptr<const LineSizes> col_sums_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
