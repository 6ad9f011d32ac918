/*
 * Fills the drawing messages in place and settles which parts of them are written. The
 * constructors store ids, anchor and chart or add-on data in data_, which the accessors and
 * IsInvalid then read. The WrittenForm functions complete a message by creating absent fields,
 * while DropForeignData strips chart or add-on data that the drawing's kind does not use. For an
 * added drawing that stripping comes last, on the message about to be returned.
 */
#include "collab/core/sheet/mutation/object/drawing_mutations.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

template <typename Data>
void SetIds(Data& data, const std::string& sheet_id, const std::string& drawing_id) {
  data.mutable_sheet_id()->set_value(sheet_id);
  data.mutable_drawing_id()->set_value(drawing_id);
}

// Calling a mutable accessor marks a submessage as present even if nothing is set in it. A missing
// id is therefore written as an empty one, and an id already there keeps its value.
template <typename Data>
void WriteIds(Data& data) {
  data.mutable_sheet_id();
  data.mutable_drawing_id();
}

}  // namespace

// Creating absent parts also affects IsInvalid: a chart with its three ids but no anchor or chart
// data passes afterwards, because both are then present, though empty.
void WrittenForm<pb::AddDrawingMutationData>::Apply(pb::AddDrawingMutationData& data) {
  WriteIds(data);
  data.mutable_object_id();
  data.mutable_zindex();
  data.mutable_drawing();
  switch (data.drawing_type()) {
    case model::STDrawingType_chart:
      data.mutable_chart();
      data.clear_addon();
      break;
    case model::STDrawingType_addon:
      data.mutable_addon();
      data.clear_chart();
      break;
    // A picture that arrives with both chart and add-on data loses both here.
    default:
      data.clear_chart();
      data.clear_addon();
  }
}

// Leaves anchor, chart and add-on data alone. Creating them empty would make an update that
// carries nothing pass IsInvalid, which looks for their presence.
void WrittenForm<pb::UpdateDrawingMutationData>::Apply(pb::UpdateDrawingMutationData& data) {
  WriteIds(data);
}

void WrittenForm<pb::RemoveDrawingMutationData>::Apply(pb::RemoveDrawingMutationData& data) {
  WriteIds(data);
}

AddDrawingMutation::AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                                       const std::string& object_id,
                                       model::STDrawingType drawing_type,
                                       const model::CTDrawingDmlXdr& drawing, int z_index) {
  SetIds(data_, sheet_id, drawing_id);
  data_.mutable_object_id()->set_value(object_id);
  data_.set_drawing_type(drawing_type);
  *data_.mutable_drawing() = drawing;
  data_.mutable_zindex()->set_value(z_index);
}

AddDrawingMutation::AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                                       const std::string& object_id,
                                       model::STDrawingType drawing_type,
                                       const model::CTDrawingDmlXdr& drawing,
                                       const model::CTChartDataZu& chart, int z_index)
    : AddDrawingMutation(sheet_id, drawing_id, object_id, drawing_type, drawing, z_index) {
  *data_.mutable_chart() = chart;
}

AddDrawingMutation::AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                                       const std::string& object_id,
                                       model::STDrawingType drawing_type,
                                       const model::CTDrawingDmlXdr& drawing,
                                       const model::CTAddonData& addon, int z_index)
    : AddDrawingMutation(sheet_id, drawing_id, object_id, drawing_type, drawing, z_index) {
  *data_.mutable_addon() = addon;
}

// Chart and add-on data are required for their own kind alone, so a shape with ids and an anchor
// passes without either.
bool AddDrawingMutation::IsInvalid() const {
  if (sheet_id().empty() || drawing_id().empty() || object_id().empty()) return true;
  if (drawing() == nullptr || drawing_type() == model::STDrawingType_PBDEFAULT) return true;
  if (drawing_type() == model::STDrawingType_addon) return addon() == nullptr;
  if (drawing_type() == model::STDrawingType_chart) return chart() == nullptr;
  return false;
}

// The constructors accept chart or add-on data with any kind, so the clearing is needed here too.
// Unlike the written form, this adds no missing fields.
void AddDrawingMutation::DropForeignData(Data& data) {
  if (data.drawing_type() != model::STDrawingType_chart) data.clear_chart();
  if (data.drawing_type() != model::STDrawingType_addon) data.clear_addon();
}

// The base hands over the held message, so the anchor goes with it and IsInvalid returns true from
// then on. The clearing must work on the returned message, not on data_.
std::unique_ptr<AddDrawingMutation::Data> AddDrawingMutation::ReleaseData() {
  std::unique_ptr<Data> data = MessageMutation::ReleaseData();
  DropForeignData(*data);
  return data;
}

// Data of another kind is cleared from the returned message alone; the mutation still holds it,
// and chart() or addon() still returns it.
std::unique_ptr<AddDrawingMutation::Data> AddDrawingMutation::GenerateData() const {
  std::unique_ptr<Data> data = MessageMutation::GenerateData();
  DropForeignData(*data);
  return data;
}

// An update stores no drawing kind, so nothing here ties chart or add-on data to one. The longer
// constructors delegate to this one and then add their part.
UpdateDrawingMutation::UpdateDrawingMutation(const std::string& sheet_id,
                                             const std::string& drawing_id,
                                             const model::CTDrawingDmlXdr& drawing) {
  SetIds(data_, sheet_id, drawing_id);
  *data_.mutable_drawing() = drawing;
}

UpdateDrawingMutation::UpdateDrawingMutation(const std::string& sheet_id,
                                             const std::string& drawing_id,
                                             const model::CTDrawingDmlXdr& drawing,
                                             const model::CTChartDataZu& chart)
    : UpdateDrawingMutation(sheet_id, drawing_id, drawing) {
  *data_.mutable_chart() = chart;
}

UpdateDrawingMutation::UpdateDrawingMutation(const std::string& sheet_id,
                                             const std::string& drawing_id,
                                             const model::CTDrawingDmlXdr& drawing,
                                             const model::CTAddonData& addon)
    : UpdateDrawingMutation(sheet_id, drawing_id, drawing) {
  *data_.mutable_addon() = addon;
}

RemoveDrawingMutation::RemoveDrawingMutation(const std::string& sheet_id,
                                             const std::string& drawing_id) {
  SetIds(data_, sheet_id, drawing_id);
}

}  // namespace brevane::docs::core::sheet
