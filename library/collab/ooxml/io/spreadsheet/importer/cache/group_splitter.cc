/*
 * Turns an anchored group shape into separate drawings and finds the row and column in which each
 * one starts. PreCheckGrpSp takes copies of the group and of its anchor without the group;
 * SplitGrpSp flattens nested groups into the group's copy, then builds a drawing from each leaf.
 * For a two-cell anchor, the member's transform is scaled by the group's ratio, and its offset is
 * walked across the sheet's lines to a new starting cell. LineSizes does that walk with prefix
 * sums over the sorted runs of non-default sizes. Offsets are in EMU and line sizes in pixels,
 * with Measure converting between them.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/group_splitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A double as a 32-bit integer, truncated toward zero and held within the type's range.
int32_t ToInt32(double value) {
  // NaN is the one value unequal to itself. It has to be caught first, since clamp would let it
  // through and converting it to an integer is undefined, as it is for values out of range.
  if (!(value == value)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}

// A rotation in 60000ths of a degree as whole degrees in [0, 360).
int32_t NormalizedDegrees(int32_t rot) {
  // The fraction of a degree is dropped. A rot of -5400000 gives -90, which keeps its sign through
  // the remainder and becomes 270.
  int32_t degrees = rot / 60000;
  degrees -= degrees / 360 * 360;
  return degrees < 0 ? degrees + 360 : degrees;
}

double Radians(int32_t degrees) { return degrees / 180.0 * std::numbers::pi; }

// The casts are unchecked, so `kind` must name the message's real type. The result points into
// `member` and lives no longer than it; null means that the member has no transform.
const model::CTTransform2D* TransformOf(const google::protobuf::Message& member, ChartType kind) {
  switch (kind) {
    case ChartType::kShape: {
      const auto& shape = static_cast<const model::CTShapeDmlXdr&>(member);
      return shape.sp_pr().has_xfrm() ? &shape.sp_pr().xfrm() : nullptr;
    }
    case ChartType::kGraphicFrame: {
      const auto& frame = static_cast<const model::CTGraphicalObjectFrameDmlXdr&>(member);
      return frame.has_xfrm() ? &frame.xfrm() : nullptr;
    }
    case ChartType::kConnector: {
      const auto& connector = static_cast<const model::CTConnectorDmlXdr&>(member);
      return connector.sp_pr().has_xfrm() ? &connector.sp_pr().xfrm() : nullptr;
    }
    case ChartType::kPicture: {
      const auto& picture = static_cast<const model::CTPictureDmlXdr&>(member);
      return picture.sp_pr().has_xfrm() ? &picture.sp_pr().xfrm() : nullptr;
    }
  }
  return nullptr;
}

// The member's transform, made when absent.
model::CTTransform2D* MutableTransformOf(model::EGGrpSpShape& member) {
  if (member.has_sp()) return member.mutable_sp()->mutable_sp_pr()->mutable_xfrm();
  if (member.has_graphic_frame()) return member.mutable_graphic_frame()->mutable_xfrm();
  if (member.has_cxn_sp()) return member.mutable_cxn_sp()->mutable_sp_pr()->mutable_xfrm();
  if (member.has_pic()) return member.mutable_pic()->mutable_sp_pr()->mutable_xfrm();
  return nullptr;
}

// Lists the same four kinds as MutableTransformOf, whose result ProseccSubGrpsp dereferences
// without a null check. A kind added here must be added there too.
bool IsLeaf(const model::EGGrpSpShape& member) {
  return member.has_sp() || member.has_graphic_frame() || member.has_cxn_sp() || member.has_pic();
}

// Appends the leaves of `group`, moved by `shift` and by the offsets of the groups between.
void ProseccSubGrpsp(const model::CTGroupShapeDmlXdr& group, model::CTGroupShapeDmlXdr& top,
                     double shift_x, double shift_y) {
  for (const model::EGGrpSpShape& member : group.eg_grp_sp_shape()) {
    if (IsLeaf(member)) {
      model::EGGrpSpShape* copy = top.add_eg_grp_sp_shape();
      *copy = member;
      model::CTPoint2D* off = MutableTransformOf(*copy)->mutable_off();
      off->mutable_x()->set_value(off->x().value() + shift_x);
      off->mutable_y()->set_value(off->y().value() + shift_y);
    } else if (member.has_grp_sp()) {
      // A member's place is its group's offset plus its distance from the group's child origin.
      // With a shift of 100, an offset of 500 and a child origin of 200, the members move by 400,
      // so one at 250 lands at 650.
      const model::CTGroupTransform2D& xfrm = member.grp_sp().grp_sp_pr().xfrm();
      ProseccSubGrpsp(member.grp_sp(), top,
                      xfrm.off().x().value() + shift_x - xfrm.ch_off().x().value(),
                      xfrm.off().y().value() + shift_y - xfrm.ch_off().y().value());
    }
  }
}

// An extent of 2000 over a child extent of 1000 gives 2. A zero on either side, which is also how
// an absent value reads, gives 1: this avoids a division by zero and keeps members from shrinking
// to nothing.
GroupRation RatioOf(const model::CTGroupTransform2D& xfrm) {
  const auto ratio = [](int32_t extent, const google::protobuf::Int32Value& child) {
    if (child.value() == 0) return 1.0f;
    const float value = static_cast<float>(extent) / static_cast<float>(child.value());
    return value == 0 ? 1.0f : value;
  };
  return {ratio(xfrm.ext().cx().value(), xfrm.ch_ext().cx()),
          ratio(xfrm.ext().cy().value(), xfrm.ch_ext().cy())};
}

// Puts a copy of the member into the slot of its kind of an anchor.
template <typename Anchor>
void PlaceMember(const google::protobuf::Message& member, ChartType kind, Anchor& anchor) {
  switch (kind) {
    case ChartType::kShape:
      *anchor.mutable_sp() = static_cast<const model::CTShapeDmlXdr&>(member);
      break;
    case ChartType::kGraphicFrame:
      *anchor.mutable_graphic_frame() =
          static_cast<const model::CTGraphicalObjectFrameDmlXdr&>(member);
      break;
    case ChartType::kConnector:
      *anchor.mutable_cxn_sp() = static_cast<const model::CTConnectorDmlXdr&>(member);
      break;
    case ChartType::kPicture:
      *anchor.mutable_pic() = static_cast<const model::CTPictureDmlXdr&>(member);
      break;
  }
}

}  // namespace

int32_t DefaultColumnPixels(const XfmInfo& sizes) {
  // Dividing by 0.75 turns points into pixels at 96 to the inch. Rounding must come before
  // ToInt32, which truncates; a NaN becomes 0 there and then 1 pixel.
  const double pixels = (sizes.default_col_width * sizes.font_size * 0.5 + 5) / 0.75;
  return std::max(ToInt32(std::round(pixels)), 1);
}

LineSizes::LineSizes(std::vector<ColHeightInfo> runs, double default_size, int64_t line_count)
    : default_size_(default_size), line_count_(line_count) {
  // The stable sort lets the run listed first win when two start at the same line. The loop then
  // trims in order: 0–5 and 3–8 become 0–5 and 6–8, and a run wholly covered or outside the sheet
  // is dropped.
  std::ranges::stable_sort(runs, {}, &ColHeightInfo::first);
  int64_t covered = -1;
  for (ColHeightInfo run : runs) {
    run.first = static_cast<int32_t>(std::max<int64_t>(run.first, covered + 1));
    run.last = static_cast<int32_t>(std::min<int64_t>(run.last, line_count - 1));
    if (run.first > run.last) continue;
    // Written as a negated test so that NaN becomes 0 as well. Sizes must not be negative, or the
    // prefix sums could fall and the binary search in Locate would break.
    if (!(run.width > 0)) run.width = 0;
    covered = run.last;
    runs_.push_back(run);
  }
  extra_before_.reserve(runs_.size() + 1);
  double extra = 0;
  extra_before_.push_back(extra);
  for (const ColHeightInfo& run : runs_) {
    extra += (run.last - run.first + 1.0) * (run.width - default_size_);
    extra_before_.push_back(extra);
  }
}

double LineSizes::Prefix(int64_t line) const {
  line = std::clamp<int64_t>(line, 0, line_count_);
  const auto after = std::ranges::partition_point(
      runs_, [line](const ColHeightInfo& run) { return run.first < line; });
  const auto count = static_cast<size_t>(after - runs_.begin());
  double size = static_cast<double>(line) * default_size_;
  if (count == 0) return size;
  const ColHeightInfo& run = runs_[count - 1];
  // The last run that starts before `line` may end before it or reach past it; the minimum counts
  // just its lines below `line`.
  const int64_t inside = std::min<int64_t>(run.last, line - 1) - run.first + 1;
  return size + extra_before_[count - 1] +
         static_cast<double>(inside) * (run.width - default_size_);
}

double LineSizes::Sum(int64_t first, int64_t last) const {
  return first < last ? Prefix(last) - Prefix(first) : 0;
}

std::pair<int64_t, double> LineSizes::Locate(int64_t first, double pixels) const {
  if (!(pixels > 0)) return {first, pixels};
  first = std::clamp<int64_t>(first, 0, line_count_ - 1);
  const double base = Prefix(first);
  int64_t low = first;
  int64_t high = line_count_ - 1;
  // Handled before the search, which assumes that some line up to `high` reaches the point.
  if (Prefix(line_count_) - base < pixels) {
    return {high, pixels - (Prefix(high) - base)};
  }
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (Prefix(middle + 1) - base >= pixels) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return {low, pixels - (Prefix(low) - base)};
}

namespace {

std::vector<ColHeightInfo> RowRuns(const RowHeights& rows) {
  std::vector<ColHeightInfo> runs;
  runs.reserve(rows.size());
  for (const auto& [row, height] : rows) runs.push_back({row, row, height});
  return runs;
}

// Column widths as whole pixels, as the offsets inside a group are measured. Every run counts
// wherever the walk starts: a search that went forward only from the run found last would give
// the default width to every column after the first one outside a run, also to later runs.
std::vector<ColHeightInfo> WholePixelRuns(std::vector<ColHeightInfo> runs) {
  // Widths are cut, not rounded, so 71.9 counts as 71. The default width is already whole, so
  // column sums stay whole too.
  for (ColHeightInfo& run : runs) run.width = ToInt32(run.width);
  return runs;
}

}  // namespace

// Row heights arrive in pixels but their default in points, hence the division: 16 points are
// about 21.33 pixels. Rows keep such fractions, unlike columns.
GrpspSpliter::GrpspSpliter(const XfmInfo& sizes, const RowHeights& rows,
                           const std::vector<ColHeightInfo>& cols)
    : rows_(RowRuns(rows), sizes.default_row_height / 0.75, core::sheet::kSheetRows),
      cols_(WholePixelRuns(cols), DefaultColumnPixels(sizes), core::sheet::kSheetCols) {}

std::shared_ptr<GrpSpSplitInfo> GrpspSpliter::PreCheckGrpSp(
    const model::EGAnchorDmlXdr& anchor) const {
  auto info = std::make_shared<GrpSpSplitInfo>();
  if (anchor.has_two_cell_anchor() && anchor.two_cell_anchor().has_grp_sp()) {
    info->anchor_kind = 0;
    info->group = anchor.two_cell_anchor().grp_sp();
  } else if (anchor.has_one_cell_anchor() && anchor.one_cell_anchor().has_grp_sp()) {
    info->anchor_kind = 1;
    info->group = anchor.one_cell_anchor().grp_sp();
  } else if (anchor.has_absolute_anchor() && anchor.absolute_anchor().has_grp_sp()) {
    info->anchor_kind = 2;
    info->group = anchor.absolute_anchor().grp_sp();
  } else {
    return nullptr;
  }
  // The copy loses its group so that it can serve as a template: CreateCTDrawing copies it for
  // each member and fills the member's own slot.
  info->anchor = std::make_shared<model::EGAnchorDmlXdr>(anchor);
  switch (info->anchor_kind) {
    case 0:
      info->anchor->mutable_two_cell_anchor()->clear_grp_sp();
      break;
    case 1:
      info->anchor->mutable_one_cell_anchor()->clear_grp_sp();
      break;
    default:
      info->anchor->mutable_absolute_anchor()->clear_grp_sp();
      break;
  }
  return info;
}

// Appends the leaves of nested groups behind the direct members: A, group(B, C), D leads to
// drawings A, D, B, C. The nested group itself stays in the list and is skipped by SplitGrpSp.
// Since the group in `info` is changed, an `info` must be split just once, or the nested leaves
// would be appended again.
void GrpspSpliter::ProcessGrpSp(GrpSpSplitInfo& info) {
  if (!info.group) return;
  // A copy, not a reference: the loop appends to the very field it would otherwise be iterating
  // over.
  const auto members = info.group->eg_grp_sp_shape();
  for (const model::EGGrpSpShape& member : members) {
    if (!member.has_grp_sp()) continue;
    const model::CTGroupTransform2D& xfrm = member.grp_sp().grp_sp_pr().xfrm();
    ProseccSubGrpsp(member.grp_sp(), *info.group,
                    xfrm.off().x().value() - xfrm.ch_off().x().value(),
                    xfrm.off().y().value() - xfrm.ch_off().y().value());
  }
}

std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> GrpspSpliter::SplitGrpSp(
    const std::shared_ptr<GrpSpSplitInfo>& info) const {
  std::vector<std::shared_ptr<model::CTDrawingDmlXdr>> drawings;
  // PreCheckGrpSp returns null for an anchor without a group, so its result can be passed straight
  // in and yields an empty list.
  if (!info || !info->group || !info->anchor) return drawings;
  ProcessGrpSp(*info);
  for (const model::EGGrpSpShape& member : info->group->eg_grp_sp_shape()) {
    if (member.has_sp()) {
      drawings.push_back(CreateCTDrawing(member.sp(), ChartType::kShape, *info));
    } else if (member.has_graphic_frame()) {
      drawings.push_back(CreateCTDrawing(member.graphic_frame(), ChartType::kGraphicFrame, *info));
    } else if (member.has_cxn_sp()) {
      drawings.push_back(CreateCTDrawing(member.cxn_sp(), ChartType::kConnector, *info));
    } else if (member.has_pic()) {
      drawings.push_back(CreateCTDrawing(member.pic(), ChartType::kPicture, *info));
    }
  }
  return drawings;
}

std::shared_ptr<model::CTDrawingDmlXdr> GrpspSpliter::CreateCTDrawing(
    const google::protobuf::Message& member, ChartType kind, const GrpSpSplitInfo& info) const {
  auto drawing = std::make_shared<model::CTDrawingDmlXdr>();
  model::EGAnchorDmlXdr& anchor = *drawing->add_eg_anchor_dml_xdr();
  anchor = *info.anchor;
  const model::CTGroupTransform2D& group = info.group->grp_sp_pr().xfrm();
  switch (info.anchor_kind) {
    case 0: {
      // The order matters. The member goes into the two-cell anchor first so that the move carries
      // it over with the start cell and client data; the extent and position are then written to
      // the one-cell anchor that the move created.
      PlaceMember(member, kind, *anchor.mutable_two_cell_anchor());
      const model::CTTransform2D* found = TransformOf(member, kind);
      // A member without a transform gets an empty one: its extent is 0, and with no offset it
      // stays at the group's start cell.
      const model::CTTransform2D transform = found ? *found : model::CTTransform2D();
      const GroupRation ratio = RatioOf(group);
      MoveTwoCellToOneCell(anchor);
      const auto [cx, cy] = ScaledRotatedExtent(ratio, transform);
      model::CTPositiveSize2D* ext = anchor.mutable_one_cell_anchor()->mutable_ext();
      ext->mutable_cx()->set_value(cx);
      ext->mutable_cy()->set_value(cy);
      AdjustXfrmOff(group, transform, ratio, *anchor.mutable_one_cell_anchor());
      break;
    }
    case 1:
      PlaceMember(member, kind, *anchor.mutable_one_cell_anchor());
      break;
    case 2:
      PlaceMember(member, kind, *anchor.mutable_absolute_anchor());
      break;
  }
  return drawing;
}

// Scales along the unrotated axes first and rotates afterwards. A member of 200 by 100 at ratio 1
// and 90 degrees gives 100 by 200.
std::pair<int32_t, int32_t> ScaledRotatedExtent(const GroupRation& ratio,
                                                const model::CTTransform2D& transform) {
  float width = static_cast<float>(transform.ext().cx().value()) * ratio.x;
  float height = static_cast<float>(transform.ext().cy().value()) * ratio.y;
  if (transform.has_rot()) {
    const double theta = Radians(NormalizedDegrees(transform.rot().value()));
    const double w = width;
    const double h = height;
    width = static_cast<float>(std::abs(h * std::sin(theta)) + std::abs(w * std::cos(theta)));
    height = static_cast<float>(std::abs(h * std::cos(theta)) + std::abs(w * std::sin(theta)));
  }
  return {ToInt32(width), ToInt32(height)};
}

void MoveTwoCellToOneCell(model::EGAnchorDmlXdr& anchor) {
  if (!anchor.has_two_cell_anchor()) return;
  model::CTTwoCellAnchor& two = *anchor.mutable_two_cell_anchor();
  // Both anchors are held at once while the fields move across, which relies on them being
  // separate fields and not alternatives of a oneof.
  model::CTOneCellAnchor& one = *anchor.mutable_one_cell_anchor();
  // Each field is tested first because the mutable accessors create what is absent; an unguarded
  // move would leave the new anchor claiming empty shapes, frames and pictures.
  if (two.has_from()) *one.mutable_from() = std::move(*two.mutable_from());
  if (two.has_sp()) *one.mutable_sp() = std::move(*two.mutable_sp());
  if (two.has_grp_sp()) *one.mutable_grp_sp() = std::move(*two.mutable_grp_sp());
  if (two.has_graphic_frame())
    *one.mutable_graphic_frame() = std::move(*two.mutable_graphic_frame());
  if (two.has_cxn_sp()) *one.mutable_cxn_sp() = std::move(*two.mutable_cxn_sp());
  if (two.has_pic()) *one.mutable_pic() = std::move(*two.mutable_pic());
  if (two.has_content_part()) *one.mutable_content_part() = std::move(*two.mutable_content_part());
  if (two.has_client_data()) *one.mutable_client_data() = std::move(*two.mutable_client_data());
  anchor.clear_two_cell_anchor();
}

void GrpspSpliter::AdjustXfrmOff(const model::CTGroupTransform2D& group,
                                 const model::CTTransform2D& transform, const GroupRation& ratio,
                                 model::CTOneCellAnchor& anchor) const {
  // Without an offset there is nothing to place, and the anchor keeps the group's start cell and
  // offsets.
  if (!transform.has_off()) return;
  double dx = 0;
  double dy = 0;
  if (transform.has_rot()) {
    // The correction for rotation treats the member as a line as long as its longer side. At 90
    // degrees a length of 1000 gives a dx of 500 and a dy of -500; at 0 degrees both are 0.
    const double longest = std::max(transform.ext().cx().value(), transform.ext().cy().value());
    const int32_t degrees = NormalizedDegrees(transform.rot().value());
    const double theta = Radians(degrees);
    dx = (longest - std::abs(longest * std::cos(theta))) * 0.5;
    const double sign = degrees <= 90 || (degrees >= 181 && degrees <= 270) ? -1 : 1;
    dy = sign * std::abs(longest * std::sin(theta)) * 0.5;
  }
  model::CTMarkerDmlXdr& from = *anchor.mutable_from();
  // Maps child coordinates to the sheet: with ratio 2, offset 300, child origin 100 and a column
  // offset of 50, x is 2 × 200 + 50 = 450. Both x and y must be computed before `from` is
  // overwritten below, as they include its old offsets.
  const double x = ratio.x * (dx + transform.off().x().value() - group.ch_off().x().value()) +
                   from.col_off().value();
  const double y = ratio.y * (dy + transform.off().y().value() - group.ch_off().y().value()) +
                   from.row_off().value();
  const auto [row, row_off] = MeasureRowIndex(from.row().value(), y);
  from.mutable_row()->set_value(row);
  from.mutable_row_off()->set_value(row_off);
  const auto [col, col_off] = MeasureColIndex(from.col().value(), x);
  from.mutable_col()->set_value(col);
  from.mutable_col_off()->set_value(col_off);
}

namespace {

std::pair<int32_t, double> Measure(const LineSizes& sizes, int32_t first, double offset) {
  // A point above or left of the start is not walked backwards: the line stays and the offset
  // remains negative. NaN takes this path too.
  if (!(offset > 0)) return {first, offset};
  // The cap makes an infinite offset finite, so that it ends in the sheet's last line with a
  // finite remainder. An offset below 1 EMU truncates to 0 and is handed back unchanged by the
  // next test.
  const double pixels = std::trunc(std::min(offset, 9.0e18)) / kEmuPerPixel;
  if (!(pixels > 0)) return {first, offset};
  const auto [line, rest] = sizes.Locate(first, pixels);
  // 952500 EMU are 100 pixels; from column 0 with columns of 71 pixels that is column 1 with 29
  // pixels left, returned as 276225 EMU.
  return {static_cast<int32_t>(line), std::trunc(rest * kEmuPerPixel)};
}

}  // namespace

std::pair<int32_t, double> GrpspSpliter::MeasureRowIndex(int32_t first, double offset) const {
  return Measure(rows_, first, offset);
}

std::pair<int32_t, double> GrpspSpliter::MeasureColIndex(int32_t first, double offset) const {
  return Measure(cols_, first, offset);
}

}  // namespace brevane::docs::ooxml::importer::sheet
