/*
 * Turns a worksheet's drawing part into a list of single-anchor drawings, each with a kind and an
 * object id. Default sizes, row heights and column widths must be collected first, because the
 * split measures with them: a size that comes later drops the cached sums but leaves drawings
 * already split as they are. SplitDrawing passes the part to SplitDrawingInner, which advances the
 * edge, splits groups and converts two-cell anchors, and then classifies what comes back.
 * Collected line sizes are in pixels, anchor offsets and extents in EMU.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/drawing_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kDrawingLog{"Drawing import "};

// The anchor that counts for the kind of a drawing: two-cell, then one-cell, then absolute.
template <typename Visit>
auto VisitAnchor(const model::EGAnchorDmlXdr& anchor, Visit visit) {
  if (anchor.has_two_cell_anchor()) return visit(anchor.two_cell_anchor());
  if (anchor.has_one_cell_anchor()) return visit(anchor.one_cell_anchor());
  // An anchor with no kind set is visited as an empty absolute anchor, which SplitDrawing then
  // describes as a shape.
  return visit(anchor.absolute_anchor());
}

// Prefers `chart` to `chart_same`. A frame with neither gives an empty id, and SplitDrawing drops
// its drawing.
std::string ChartIdOf(const model::CTGraphicalObjectFrameDmlXdr& frame) {
  const model::CTGraphicalObjectData& data = frame.graphic().graphic_data();
  if (!data.chart().id().value().empty()) return data.chart().id().value();
  if (!data.chart_same().id().value().empty()) return data.chart_same().id().value();
  kDrawingLog.W("should has chart or chart_ms!!");
  return {};
}

// A linked file wins over an embedded one when the blip names both.
std::string PictureIdOf(const model::CTPictureDmlXdr& picture) {
  const model::CTBlip& blip = picture.blip_fill().blip();
  if (!blip.link().value().empty()) return blip.link().value();
  if (!blip.embed().value().empty()) return blip.embed().value();
  // Its file is not in the package, or cannot be read: what reads the blip has said so by name.
  kDrawingLog.D("a picture without a file is left out");
  return {};
}

}  // namespace

DrawingManager::DrawingManager(std::shared_ptr<WorkbookCache> workbook_cache, GlobalIDResolver* ids)
    : workbook_cache_(std::move(workbook_cache)), ids_(ids) {}

void DrawingManager::InitRowAndCol(const model::CTSheetFormatPr& format) {
  // Both defaults stand in for lines without a size of their own, so a new default makes either
  // sum stale.
  row_sums_ = col_sums_ = nullptr;
  if (format.default_row_height().value() > 0) {
    sizes_.default_row_height = format.default_row_height().value();
  }
  if (format.base_col_width().value() > 0) {
    sizes_.default_col_width = format.base_col_width().value();
    if (format.default_col_width().value() > 0) {
      sizes_.default_col_width = format.default_col_width().value();
    }
  }
}

void DrawingManager::CollectRowHeight(const model::CTRowSml& row) {
  if (!row.has_ht() || !row.has_r() || row.r().value() < 1) return;
  row_sums_ = nullptr;
  // Rows count from 1 in the file and from 0 here: r = 3 with ht = 16 points is stored under 2 as
  // 21.33 pixels.
  row_heights_[row.r().value() - 1] = RowHeightToPx(row.ht().value());
}

void DrawingManager::CollectColWidth(const model::CTCol& col) {
  // Columns count from 1: a definition before that, as a 32-bit minimum, covers none.
  if (col.min().value() < 1 || col.max().value() < col.min().value()) return;
  col_sums_ = nullptr;
  // Both ends stay inclusive while the base moves from 1 to 0: min 3, max 4 becomes the run 2 to
  // 3.
  col_widths_.push_back({col.min().value() - 1, col.max().value() - 1, col.width().value()});
}

double DrawingManager::MeasureRowHeight(int64_t first, int64_t last) const {
  // The explicit heights are already in pixels, but the default is still in points and is
  // converted here.
  if (row_sums_ == nullptr) {
    std::vector<ColHeightInfo> runs;
    runs.reserve(row_heights_.size());
    for (const auto& [row, height] : row_heights_) runs.push_back({row, row, height});
    row_sums_ = std::make_shared<const LineSizes>(
        std::move(runs), RowHeightToPx(sizes_.default_row_height), core::sheet::kSheetRows);
  }
  return row_sums_->Sum(first, last);
}

double DrawingManager::MeasureColWidth(int64_t first, int64_t last) const {
  // The default width is worked out from `sizes_`, so whatever changes a width in there has to
  // reset `col_sums_`.
  if (col_sums_ == nullptr) {
    col_sums_ = std::make_shared<const LineSizes>(col_widths_, DefaultColumnPixels(sizes_),
                                                  core::sheet::kSheetCols);
  }
  return col_sums_->Sum(first, last);
}

void DrawingManager::UpdateEdge(const model::EGAnchorDmlXdr& anchor, const GrpspSpliter& splitter) {
  if (!anchor.has_one_cell_anchor()) return;
  const model::CTOneCellAnchor& one = anchor.one_cell_anchor();
  const model::CTMarkerDmlXdr& from = one.from();
  // The offset is added to the extent because measuring starts at the top left of the `from` cell,
  // not at the drawing's own corner.
  const int64_t row =
      splitter.MeasureRowIndex(from.row().value(), one.ext().cy().value() + from.row_off().value())
          .first;
  const int64_t col =
      splitter.MeasureColIndex(from.col().value(), one.ext().cx().value() + from.col_off().value())
          .first;
  // The edge only grows here; other anchor kinds leave it as it is.
  edge_ = {std::max(edge_.row, row + 1), std::max(edge_.col, col + 1)};
}

void DrawingManager::AdjustTwoCellAnchorToOne(model::EGAnchorDmlXdr& anchor) const {
  if (two_cell_to_one_cell_off_ || !anchor.has_two_cell_anchor()) return;
  // Copies, not references: the next call removes the two-cell anchor that holds these markers.
  const model::CTMarkerDmlXdr from = anchor.two_cell_anchor().from();
  const model::CTMarkerDmlXdr to = anchor.two_cell_anchor().to();
  MoveTwoCellToOneCell(anchor);
  const auto emu = [](double pixels) { return std::trunc(pixels * kEmuPerPixel); };
  const double width = emu(MeasureColWidth(from.col().value(), to.col().value()));
  const double height = emu(MeasureRowHeight(from.row().value(), to.row().value()));
  // The distance between the left edges of the two columns, less the start offset, plus the end
  // offset. From column 1 to column 3 at 71 pixels each is 1352550 EMU; offsets of 9525 and 19050
  // make it 1362075.
  double cx = width - from.col_off().value() + to.col_off().value();
  double cy = height - from.row_off().value() + to.row_off().value();
  // A negative width can come from an offset larger than its column. The end offset is then capped
  // at its column's width, and a start offset beyond its column counts as 0. With 71-pixel columns
  // (676275 EMU), column 1 plus 700000 to column 2 plus 0 gives −23725 at first and 676275 here.
  // If both offsets fit their columns, the result stays negative.
  if (cx < 0) {
    const double first = emu(MeasureColWidth(from.col().value(), from.col().value() + 1));
    const double last = emu(MeasureColWidth(to.col().value(), to.col().value() + 1));
    cx = std::min(last, to.col_off().value()) + width -
         (first < from.col_off().value() ? 0 : from.col_off().value());
  }
  if (cy < 0) {
    const double first = emu(MeasureRowHeight(from.row().value(), from.row().value() + 1));
    const double last = emu(MeasureRowHeight(to.row().value(), to.row().value() + 1));
    cy = std::min(last, to.row_off().value()) + height -
         (first < from.row_off().value() ? 0 : from.row_off().value());
  }
  const auto clamp = [](double value) {
    // The extent is a 32-bit field, full at about 225457 pixels, and casting a double outside that
    // range is undefined, so the clamp comes before the cast.
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
  };
  model::CTPositiveSize2D& ext = *anchor.mutable_one_cell_anchor()->mutable_ext();
  ext.mutable_cx()->set_value(clamp(cx));
  ext.mutable_cy()->set_value(clamp(cy));
}

std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> DrawingManager::SplitDrawingInner(
    const std::shared_ptr<model::CTDrawingDmlXdr>& drawing) {
  if (workbook_cache_) {
    // The size of font 0 affects the default column width. It is read before the splitter is
    // built, since the splitter is given `sizes_` there; row sums do not depend on it and stay.
    const model::CTFontSml& font = workbook_cache_->style_manager.GetFont(0);
    if (font.has_sz() && font.sz().value() != sizes_.font_size) {
      sizes_.font_size = font.sz().value();
      col_sums_ = nullptr;
    }
  }
  const GrpspSpliter splitter(sizes_, row_heights_, col_widths_);
  std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> drawings;
  drawings.reserve(drawing->eg_anchor_dml_xdr_size());
  for (const model::EGAnchorDmlXdr& anchor : drawing->eg_anchor_dml_xdr()) {
    UpdateEdge(anchor, splitter);
    if (!group_split_off_) {
      // Null means there is no group to split, and the anchor goes on as a single drawing. Members
      // of a split group skip the two-cell conversion below, as the splitter has already given
      // them their anchors.
      if (const auto info = splitter.PreCheckGrpSp(anchor)) {
        for (auto& member : splitter.SplitGrpSp(info)) drawings.push_back(std::move(member));
        continue;
      }
    }
    auto single = std::make_shared<model::CTDrawingDmlXdr>();
    model::EGAnchorDmlXdr& copy = *single->add_eg_anchor_dml_xdr();
    // The part's message is shared with whoever set it, so the conversion works on a copy.
    copy = anchor;
    AdjustTwoCellAnchorToOne(copy);
    drawings.push_back(std::move(single));
  }
  return drawings;
}

const std::shared_ptr<std::vector<std::shared_ptr<DrawInfo>>>& DrawingManager::SplitDrawing() {
  // A new list instead of clearing the old one: a caller that copied the earlier shared pointer
  // keeps its contents.
  split_ = std::make_shared<std::vector<std::shared_ptr<DrawInfo>>>();
  if (drawing_ == nullptr) return split_;
  int32_t order = 0;
  for (auto& single : SplitDrawingInner(drawing_)) {
    // Counted before either check below, so a dropped drawing still uses up its number.
    const int32_t count = order++;
    if (single->eg_anchor_dml_xdr().empty()) continue;
    auto info = std::make_shared<DrawInfo>();
    VisitAnchor(single->eg_anchor_dml_xdr(0), [&](const auto& anchor) {
      if (anchor.has_graphic_frame()) {
        info->type = model::STDrawingType_chart;
        info->object_id = ChartIdOf(anchor.graphic_frame());
      } else if (anchor.has_pic() || anchor.has_content_part()) {
        info->type = model::STDrawingType_pic;
        info->object_id =
            anchor.has_pic() ? PictureIdOf(anchor.pic()) : anchor.content_part().id().value();
      } else {
        // A group gets here when group splitting is off or the splitter declined it.
        info->type = anchor.has_grp_sp() ? model::STDrawingType_group : model::STDrawingType_shape;
        // Without a resolver the id stays empty, and the shape or group is left out below.
        info->object_id = ids_ ? ids_->GenerateIoUniqueId() : "";
      }
    });
    // Told where the object was looked for.
    if (info->object_id.empty()) continue;
    info->order = count;
    info->drawing = std::move(single);
    split_->push_back(std::move(info));
  }
  return split_;
}

}  // namespace brevane::docs::ooxml::importer::sheet
