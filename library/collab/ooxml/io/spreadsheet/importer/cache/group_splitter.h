// The breaking of an anchored group shape into one drawing per member, and the measuring of
// offsets across a sheet's rows and columns that it and the drawing manager share.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

inline constexpr double kEmuPerPixel = 9525;

// The sheet's default sizes.
struct XfmInfo {
  double default_row_height = 16.0;  // Points.
  double default_col_width = 8.0;    // Characters.
  double font_size = 12.0;           // Points, of the workbook's first font.
};

// A run of columns of one width, zero-based and inclusive, in pixels.
struct ColHeightInfo {
  int32_t first = 0;
  int32_t last = 0;
  double width = 0;
};

// Row heights in pixels by zero-based row, for the rows that have one.
using RowHeights = std::map<int32_t, double>;

// The pixel default width of a column: (characters × font size ÷ 2 + 5) ÷ 0.75, to the nearest
// pixel, halves away from zero, and at least one pixel. 8 characters at 12 points give 71.
int32_t DefaultColumnPixels(const XfmInfo& sizes);

// The sizes of a sheet's rows or columns: a default beside runs of their own, in pixels. Sums and
// look-ups take O(log n) in the number of runs, whatever the distances.
class LineSizes {
 public:
  // Runs that overlap an earlier one (by first line) lose the overlap; negative sizes count as 0.
  LineSizes(std::vector<ColHeightInfo> runs, double default_size, int64_t line_count);

  // The size of lines first … last − 1; 0 when first ≥ last.
  double Sum(int64_t first, int64_t last) const;
  // The line in which a point lies `pixels` below (right of) the start of line `first`, and the
  // point's distance from that line's start in pixels: a point on a boundary belongs to the
  // line before it. Past the last line of the sheet, the last line and what remains.
  std::pair<int64_t, double> Locate(int64_t first, double pixels) const;

 private:
  // The size of lines 0 … line − 1.
  double Prefix(int64_t line) const;

  std::vector<ColHeightInfo> runs_;
  std::vector<double> extra_before_;  // Of each run: what the runs before it add to the default.
  double default_size_;
  int64_t line_count_;
};

// One anchored group on its way to being split.
struct GrpSpSplitInfo {
  int32_t anchor_kind = -1;  // 0 two-cell, 1 one-cell, 2 absolute.
  // A copy of the anchor whose group shape has been cleared.
  std::shared_ptr<model::EGAnchorDmlXdr> anchor;
  // A copy of the group; flattening appends the members of nested groups to it.
  std::optional<model::CTGroupShapeDmlXdr> group;
};

// The group's scale: its extent over its children's extent.
struct GroupRation {
  float x = 1;
  float y = 1;
};

// The kind of one member of a group.
enum class ChartType { kShape = 0, kGraphicFrame = 1, kConnector = 2, kPicture = 3 };

// Splits the groups of one drawing part. Only translation is carried down from nested groups;
// their scale, rotation and flips are not applied to their members.
class GrpspSpliter {
 public:
  GrpspSpliter(const XfmInfo& sizes, const RowHeights& rows,
               const std::vector<ColHeightInfo>& cols);

  // The split information of an anchor that holds a group, else null.
  std::shared_ptr<GrpSpSplitInfo> PreCheckGrpSp(const model::EGAnchorDmlXdr& anchor) const;
  // One drawing of one anchor per member of the group, in member order, nested groups flattened.
  // A group anchored to two cells gives one-cell anchors placed by the members' transforms.
  std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> SplitGrpSp(
      const std::shared_ptr<GrpSpSplitInfo>& info) const;

  // The row (column) in which a point `offset` EMU below (right of) the start of row (column)
  // `first` lies, and the point's offset inside it in EMU. An offset of 0 or less, or not a
  // number, gives `first` and the offset unchanged.
  std::pair<int32_t, double> MeasureRowIndex(int32_t first, double offset) const;
  std::pair<int32_t, double> MeasureColIndex(int32_t first, double offset) const;

 private:
  static void ProcessGrpSp(GrpSpSplitInfo& info);
  std::shared_ptr<model::CTDrawingDmlXdr> CreateCTDrawing(const google::protobuf::Message& member,
                                                          ChartType kind,
                                                          const GrpSpSplitInfo& info) const;
  void AdjustXfrmOff(const model::CTGroupTransform2D& group, const model::CTTransform2D& transform,
                     const GroupRation& ratio, model::CTOneCellAnchor& anchor) const;

  LineSizes rows_;
  LineSizes cols_;
};

// The bounding box of a transform's extent, scaled by `ratio` and rotated by its `rot`, in EMU.
std::pair<int32_t, int32_t> ScaledRotatedExtent(const GroupRation& ratio,
                                                const model::CTTransform2D& transform);

// Moves what a two-cell anchor holds into a one-cell anchor of the same element; `to` and
// `edit_as` have no counterpart. The two-cell anchor is cleared.
void MoveTwoCellToOneCell(model::EGAnchorDmlXdr& anchor);

}  // namespace brevane::docs::ooxml::importer::sheet
