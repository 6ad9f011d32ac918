/*
 * Reads and moves the anchors of one drawing message, and keeps drawings, charts and add-ons by
 * drawing id. The getters look at the first anchor only and pick the object that matches the
 * drawing's type. A structural change enters at the manager, which copies each drawing of the
 * sheet, shifts the copy and stores it in place of the old one; the shift clones the message first
 * if it is shared. Pointers handed out earlier therefore keep their old positions.
 */
#include "collab/core/sheet/object/drawing.h"

#include <algorithm>

namespace brevane::docs::core::sheet {
namespace {

// The object `Field` of whichever anchor the first anchor holds.
#define BREVANE_ANCHOR_OBJECT(anchor, field)                                             \
  ((anchor).has_one_cell_anchor()                                                        \
       ? ((anchor).one_cell_anchor().has_##field() ? &(anchor).one_cell_anchor().field() \
                                                   : nullptr)                            \
   : (anchor).has_two_cell_anchor()                                                      \
       ? ((anchor).two_cell_anchor().has_##field() ? &(anchor).two_cell_anchor().field() \
                                                   : nullptr)                            \
   : (anchor).has_absolute_anchor()                                                      \
       ? ((anchor).absolute_anchor().has_##field() ? &(anchor).absolute_anchor().field() \
                                                   : nullptr)                            \
       : nullptr)

// The clamped shift of a deleted band: rows after it move up, rows inside land on `index`.
int32_t Clamped(int32_t value, int32_t index, int32_t count) {
  // Deleting 3 rows at index 5 takes row 9 to 6, and row 6 to max(3, 5) = 5. A value before the
  // index would be wrongly raised to it, so callers compare with the index first.
  return std::max(value - count, index);
}

}  // namespace

// The message is copied, so later changes to the caller's message do not reach this drawing.
Drawing::Drawing(std::string sheet_id, std::string drawing_id, std::string object_id,
                 int32_t z_index, model::STDrawingType drawing_type,
                 const model::CTDrawingDmlXdr& drawing)
    : sheet_id_(std::move(sheet_id)),
      drawing_id_(std::move(drawing_id)),
      object_id_(std::move(object_id)),
      drawing_type_(drawing_type),
      z_index_(z_index),
      drawing_(std::make_shared<model::CTDrawingDmlXdr>(drawing)) {}

// The pointer leads into drawing_ and must not be kept across a shift, which may replace the
// message.
const model::EGAnchorDmlXdr* Drawing::FirstAnchor() const {
  return drawing_->eg_anchor_dml_xdr_size() == 0 ? nullptr : &drawing_->eg_anchor_dml_xdr(0);
}

bool Drawing::IsTwoCellAnchor() const {
  const auto* anchor = FirstAnchor();
  return anchor != nullptr && anchor->has_two_cell_anchor();
}
bool Drawing::IsOneCellAnchor() const {
  const auto* anchor = FirstAnchor();
  return anchor != nullptr && anchor->has_one_cell_anchor();
}
bool Drawing::IsAbsoluteAnchor() const {
  const auto* anchor = FirstAnchor();
  return anchor != nullptr && anchor->has_absolute_anchor();
}

// The result steers Shift: 0 moves the drawing with its start cell, 1 also lets its end follow the
// cells under it, and 2 leaves it where it is. A two-cell anchor without an edit mode counts as 1.
int32_t Drawing::GetEditType() const {
  const auto* anchor = FirstAnchor();
  if (anchor == nullptr) return 0;
  if (anchor->has_one_cell_anchor()) return 0;
  if (anchor->has_absolute_anchor()) return 2;
  switch (anchor->two_cell_anchor().edit_as()) {
    case model::STEditAsDmlXdr_oneCell:
      return 0;
    case model::STEditAsDmlXdr_PBDEFAULT:
    case model::STEditAsDmlXdr_twoCell:
      return 1;
    default:
      return 2;
  }
}

// Null also when the drawing is of the shape type but its anchor holds no shape, for instance a
// connector. Callers use that to try ConnectorData next.
std::shared_ptr<model::CTShapeDmlXdr> Drawing::ShapeData() const {
  const auto* anchor = FirstAnchor();
  if (!IsShape() || anchor == nullptr) return nullptr;
  const auto* shape = BREVANE_ANCHOR_OBJECT(*anchor, sp);
  return shape == nullptr ? nullptr : std::make_shared<model::CTShapeDmlXdr>(*shape);
}

// Connectors share the shape type, so the same type test applies here and only the anchor's
// content tells the two apart.
std::shared_ptr<model::CTConnectorDmlXdr> Drawing::ConnectorData() const {
  const auto* anchor = FirstAnchor();
  if (!IsShape() || anchor == nullptr) return nullptr;
  const auto* connector = BREVANE_ANCHOR_OBJECT(*anchor, cxn_sp);
  return connector == nullptr ? nullptr : std::make_shared<model::CTConnectorDmlXdr>(*connector);
}

// An anchor without a picture gives an empty message, not null. Null means another drawing type or
// no anchor at all.
std::shared_ptr<model::CTPictureDmlXdr> Drawing::PictureData() const {
  const auto* anchor = FirstAnchor();
  if (!IsPicture() || anchor == nullptr) return nullptr;
  const auto* picture = BREVANE_ANCHOR_OBJECT(*anchor, pic);
  return picture == nullptr ? std::make_shared<model::CTPictureDmlXdr>()
                            : std::make_shared<model::CTPictureDmlXdr>(*picture);
}

std::shared_ptr<model::CTGraphicalObjectFrameDmlXdr> Drawing::GraphicFrameData() const {
  const auto* anchor = FirstAnchor();
  if (!IsChart() || anchor == nullptr) return nullptr;
  const auto* frame = BREVANE_ANCHOR_OBJECT(*anchor, graphic_frame);
  return frame == nullptr ? std::make_shared<model::CTGraphicalObjectFrameDmlXdr>()
                          : std::make_shared<model::CTGraphicalObjectFrameDmlXdr>(*frame);
}

// Unset messages along the chain read as empty defaults, so a frame without a chart gives an empty
// id.
std::string Drawing::ChartId() const {
  const auto frame = GraphicFrameData();
  return frame == nullptr ? std::string() : frame->graphic().graphic_data().chart().id().value();
}

// Unlike the data getters this returns a pointer into drawing_ without copying, so it is valid
// only while that message is. Charts and other types give null, which the rotation and flip
// getters read as no rotation and no flip.
const model::CTShapeProperties* Drawing::ShapeProperties() const {
  const auto* anchor = FirstAnchor();
  if (anchor == nullptr) return nullptr;
  if (IsPicture()) {
    const auto* picture = BREVANE_ANCHOR_OBJECT(*anchor, pic);
    return picture != nullptr && picture->has_sp_pr() ? &picture->sp_pr() : nullptr;
  }
  if (!IsShape()) return nullptr;
  if (const auto* shape = BREVANE_ANCHOR_OBJECT(*anchor, sp); shape && shape->has_sp_pr()) {
    return &shape->sp_pr();
  }
  if (const auto* connector = BREVANE_ANCHOR_OBJECT(*anchor, cxn_sp);
      connector && connector->has_sp_pr()) {
    return &connector->sp_pr();
  }
  return nullptr;
}

// DrawingML stores angles in 60000ths of a degree: 5400000 gives 90. An unset rotation reads 0.
double Drawing::GetRotation() const {
  const auto* properties = ShapeProperties();
  return properties == nullptr ? 0 : properties->xfrm().rot().value() / 60000.0;
}

bool Drawing::IsFlipH() const {
  const auto* properties = ShapeProperties();
  return properties != nullptr && properties->xfrm().flip_h().value();
}

bool Drawing::IsFlipV() const {
  const auto* properties = ShapeProperties();
  return properties != nullptr && properties->xfrm().flip_v().value();
}

bool Drawing::IsNoChangeAspect() const {
  if (IsShape()) {
    // A shape settles the answer by itself; the connector's locks are read only when the anchor
    // holds no shape.
    if (const auto shape = ShapeData()) {
      return shape->nv_sp_pr().c_nv_sp_pr().sp_locks().no_change_aspect().value();
    }
    const auto connector = ConnectorData();
    return connector != nullptr &&
           connector->nv_cxn_sp_pr().c_nv_cxn_sp_pr().cxn_sp_locks().no_change_aspect().value();
  }
  if (IsPicture()) {
    return PictureData()->nv_pic_pr().c_nv_pic_pr().pic_locks().no_change_aspect().value();
  }
  if (IsChart()) {
    return GraphicFrameData()
        ->nv_graphic_frame_pr()
        .c_nv_graphic_frame_pr()
        .graphic_frame_locks()
        .no_change_aspect()
        .value();
  }
  return false;
}

// Returned by value because the data getters hand out temporary copies, and a reference into one
// would dangle.
std::string Drawing::name() const {
  if (IsShape()) {
    if (const auto shape = ShapeData(); shape && shape->has_nv_sp_pr()) {
      return shape->nv_sp_pr().c_nv_pr().name().value();
    }
    if (const auto connector = ConnectorData(); connector && connector->has_nv_cxn_sp_pr()) {
      return connector->nv_cxn_sp_pr().c_nv_pr().name().value();
    }
    return {};
  }
  if (IsPicture()) return PictureData()->nv_pic_pr().c_nv_pr().name().value();
  if (IsChart()) return GraphicFrameData()->nv_graphic_frame_pr().c_nv_pr().name().value();
  return {};
}

// Row and column -1 stand for no cell, which is the answer for an absolute anchor and for a
// drawing without anchors.
Location Drawing::top_left_anchor() const {
  const auto* anchor = FirstAnchor();
  if (anchor == nullptr) return {-1, -1};
  if (anchor->has_one_cell_anchor()) {
    const auto& from = anchor->one_cell_anchor().from();
    return {from.row().value(), from.col().value()};
  }
  if (anchor->has_two_cell_anchor()) {
    const auto& from = anchor->two_cell_anchor().from();
    return {from.row().value(), from.col().value()};
  }
  return {-1, -1};
}

// One body serves rows and columns, insertion and deletion. Markers before the index keep their
// place, and those at or after it move by the count, held at the index on deletion.
void Drawing::Shift(bool rows, bool insert, int32_t index, int32_t count) {
  if (drawing_->eg_anchor_dml_xdr_size() == 0) return;
  // The mode comes from the first anchor but is applied to each anchor in the loop.
  const int32_t edit = GetEditType();
  if (edit == 2) return;
  // Another holder of the message, such as the drawing this one was copied from, must not see the
  // move. The clone has to come before any mutable pointer is taken, or the writes would go to the
  // shared message.
  if (drawing_.use_count() > 1) drawing_ = std::make_shared<model::CTDrawingDmlXdr>(*drawing_);
  auto at = [rows](model::CTMarkerDmlXdr& marker) {
    return rows ? marker.mutable_row() : marker.mutable_col();
  };
  auto offset = [rows](model::CTMarkerDmlXdr& marker) {
    return rows ? marker.mutable_row_off() : marker.mutable_col_off();
  };
  // The first index after the band, so deleting 4 at 3 covers 3 to 6 and gives 7.
  const int32_t end = index + count;
  for (auto& anchor : *drawing_->mutable_eg_anchor_dml_xdr()) {
    if (anchor.has_one_cell_anchor()) {
      model::CTMarkerDmlXdr& from = *anchor.mutable_one_cell_anchor()->mutable_from();
      const int32_t f = at(from)->value();
      if (f < index) continue;
      if (insert) {
        at(from)->set_value(f + count);
      } else {
        at(from)->set_value(Clamped(f, index, count));
        if (edit == 1 && f < end) offset(from)->set_value(0);
      }
      continue;
    }
    model::CTTwoCellAnchor& two = *anchor.mutable_two_cell_anchor();
    model::CTMarkerDmlXdr& from = *two.mutable_from();
    model::CTMarkerDmlXdr& to = *two.mutable_to();
    // Both positions are read before anything is written, because the tests below, including those
    // for the offsets, need the values from before the shift.
    const int32_t f = at(from)->value();
    const int32_t t = at(to)->value();
    if (insert) {
      // A start at or after the index carries the end along, so the size in cells stays. If only
      // the end is at or after it, the drawing stretches in mode 1: from 2 to 6 with 3 inserted at
      // 4 becomes 2 to 9. In mode 0 it stays 2 to 6.
      if (f >= index) {
        at(from)->set_value(f + count);
        at(to)->set_value(t + count);
      } else if (edit == 1 && t >= index) {
        at(to)->set_value(t + count);
      }
      continue;
    }
    if (f >= index) at(from)->set_value(Clamped(f, index, count));
    // In mode 1, a drawing from 2 to 8 with 4 deleted at 3 keeps its start and ends at max(4, 3) =
    // 4.
    if (f >= index || (edit == 1 && t >= index)) at(to)->set_value(Clamped(t, index, count));
    // An offset is measured inside its cell. When that cell was deleted the marker lands on
    // another one, so the offset restarts at 0. With 4 deleted at 3, a start at 4 lands on 3 with
    // offset 0, while an end at 8 keeps its offset.
    if (edit == 1) {
      if (index <= f && f < end) offset(from)->set_value(0);
      if (index <= t && t < end) offset(to)->set_value(0);
    }
  }
}

// The id is copied first because the pointer is moved into the map on the next line. It joins the
// list only if the map took the drawing, so the list holds no id twice and keeps the order of
// adding.
void DrawingManager::AddDrawing(std::shared_ptr<const Drawing> drawing) {
  const std::string id = drawing->drawing_id();
  if (drawings_.try_emplace(id, std::move(drawing)).second) drawing_ids_.push_back(id);
}

// The id list is left alone, so an updated drawing keeps its place in the order. An unknown id is
// ignored.
void DrawingManager::UpdateDrawing(std::shared_ptr<const Drawing> drawing) {
  const auto found = drawings_.find(drawing->drawing_id());
  if (found != drawings_.end()) found->second = std::move(drawing);
}

// The map and the list are cleared together, as an id left in the list would lead to no drawing.
void DrawingManager::RemoveDrawing(const std::string& drawing_id) {
  drawings_.erase(drawing_id);
  const auto found = std::find(drawing_ids_.begin(), drawing_ids_.end(), drawing_id);
  if (found != drawing_ids_.end()) drawing_ids_.erase(found);
}

std::shared_ptr<const Drawing> DrawingManager::GetDrawing(const std::string& drawing_id) const {
  const auto found = drawings_.find(drawing_id);
  return found == drawings_.end() ? nullptr : found->second;
}

// The first chart for an id stays; later ones must go through UpdateChart. Nothing here asks
// whether the drawing exists, so the two may be added in either order.
void DrawingManager::AddChart(const std::string& drawing_id,
                              std::shared_ptr<const model::CTChartDataZu> chart) {
  charts_.try_emplace(drawing_id, std::move(chart));
}

void DrawingManager::UpdateChart(const std::string& drawing_id,
                                 std::shared_ptr<const model::CTChartDataZu> chart) {
  const auto found = charts_.find(drawing_id);
  if (found != charts_.end()) found->second = std::move(chart);
}

std::shared_ptr<const model::CTChartDataZu> DrawingManager::GetChart(
    const std::string& drawing_id) const {
  const auto found = charts_.find(drawing_id);
  return found == charts_.end() ? nullptr : found->second;
}

// Follows the same rules as charts: the first add-on stays, and an update needs an earlier add.
void DrawingManager::AddAddon(const std::string& drawing_id,
                              std::shared_ptr<const model::CTAddonData> addon) {
  addons_.try_emplace(drawing_id, std::move(addon));
}

void DrawingManager::UpdateAddon(const std::string& drawing_id,
                                 std::shared_ptr<const model::CTAddonData> addon) {
  const auto found = addons_.find(drawing_id);
  if (found != addons_.end()) found->second = std::move(addon);
}

std::shared_ptr<const model::CTAddonData> DrawingManager::GetAddon(
    const std::string& drawing_id) const {
  const auto found = addons_.find(drawing_id);
  return found == addons_.end() ? nullptr : found->second;
}

void DrawingManager::InsertDimension(const std::string& sheet_id, int32_t index, int32_t count,
                                     model::STDimensionType type) {
  Shift(true, sheet_id, index, count, type);
}

void DrawingManager::DeleteDimension(const std::string& sheet_id, int32_t index, int32_t count,
                                     model::STDimensionType type) {
  Shift(false, sheet_id, index, count, type);
}

// Charts and add-ons are keyed by drawing id, which a shift does not change, so only the drawings
// are replaced.
void DrawingManager::Shift(bool insert, const std::string& sheet_id, int32_t index, int32_t count,
                           model::STDimensionType type) {
  if (type != model::STDimensionType_row && type != model::STDimensionType_col) return;
  const bool rows = type == model::STDimensionType_row;
  for (auto& [id, drawing] : drawings_) {
    if (drawing->sheet_id() != sheet_id) continue;
    auto moved = std::make_shared<Drawing>(*drawing);
    if (insert) {
      rows ? moved->InsertRow(index, count) : moved->InsertCol(index, count);
    } else {
      rows ? moved->DeleteRow(index, count) : moved->DeleteCol(index, count);
    }
    // Assigning to the mapped value adds and removes no keys, so the loop over the map stays
    // valid.
    drawing = std::move(moved);
  }
}

}  // namespace brevane::docs::core::sheet
