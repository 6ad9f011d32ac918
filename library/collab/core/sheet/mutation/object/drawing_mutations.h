// The kinds that put drawings on a sheet, change them and take them away. The drawing, chart and
// add-on messages are carried whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/drawing_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// An added drawing always has an anchor; a chart keeps only chart data and an add-on only add-on
// data, both made empty when missing, and other kinds keep neither. The z-order is always written.
// The ids are always written; an update keeps just the parts that it carries.
BREVANE_WRITTEN_FORM(mutation::pb::AddDrawingMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateDrawingMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveDrawingMutationData);

// Refused without a sheet, drawing or object id, without an anchor or a kind, or for a chart or an
// add-on without its data. Writing it out for good moves the messages into the written one.
class AddDrawingMutation final
    : public MessageMutation<mutation::pb::AddDrawingMutationData,
                             SheetModificationMutation<mutation::pb::AddDrawingMutationData>>,
      public std::enable_shared_from_this<AddDrawingMutation> {
 public:
  using MessageMutation::MessageMutation;
  AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                     const std::string& object_id, model::STDrawingType drawing_type,
                     const model::CTDrawingDmlXdr& drawing, int z_index);
  // The chart data is kept whatever the kind; it is written for a chart only.
  AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                     const std::string& object_id, model::STDrawingType drawing_type,
                     const model::CTDrawingDmlXdr& drawing, const model::CTChartDataZu& chart,
                     int z_index);
  AddDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                     const std::string& object_id, model::STDrawingType drawing_type,
                     const model::CTDrawingDmlXdr& drawing, const model::CTAddonData& addon,
                     int z_index);

  mutation::pb::Type type() const override { return mutation::pb::Type_add_drawing; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return data_.sheet_id().value(); }
  std::unique_ptr<Data> ReleaseData() override;
  std::unique_ptr<Data> GenerateData() const override;

  const std::string& drawing_id() const { return data_.drawing_id().value(); }
  const std::string& object_id() const { return data_.object_id().value(); }
  model::STDrawingType drawing_type() const { return data_.drawing_type(); }
  int32_t z_index() const { return data_.zindex().value(); }
  // Each null when not held.
  const model::CTDrawingDmlXdr* drawing() const {
    return data_.has_drawing() ? &data_.drawing() : nullptr;
  }
  const model::CTChartDataZu* chart() const { return data_.has_chart() ? &data_.chart() : nullptr; }
  const model::CTAddonData* addon() const { return data_.has_addon() ? &data_.addon() : nullptr; }

 private:
  // Drops what the kind does not write.
  static void DropForeignData(Data& data);
};

// Refused without a sheet or drawing id, or when it carries none of anchor, chart and add-on data.
class UpdateDrawingMutation final
    : public MessageMutation<mutation::pb::UpdateDrawingMutationData,
                             SheetModificationMutation<mutation::pb::UpdateDrawingMutationData>>,
      public std::enable_shared_from_this<UpdateDrawingMutation> {
 public:
  using MessageMutation::MessageMutation;
  UpdateDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                        const model::CTDrawingDmlXdr& drawing);
  UpdateDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                        const model::CTDrawingDmlXdr& drawing, const model::CTChartDataZu& chart);
  UpdateDrawingMutation(const std::string& sheet_id, const std::string& drawing_id,
                        const model::CTDrawingDmlXdr& drawing, const model::CTAddonData& addon);

  mutation::pb::Type type() const override { return mutation::pb::Type_update_drawing; }
  bool IsInvalid() const override {
    return sheet_id().empty() || drawing_id().empty() ||
           (!data_.has_drawing() && !data_.has_chart() && !data_.has_addon());
  }
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const std::string& drawing_id() const { return data_.drawing_id().value(); }
  const model::CTDrawingDmlXdr* drawing() const {
    return data_.has_drawing() ? &data_.drawing() : nullptr;
  }
  const model::CTChartDataZu* chart() const { return data_.has_chart() ? &data_.chart() : nullptr; }
  const model::CTAddonData* addon() const { return data_.has_addon() ? &data_.addon() : nullptr; }
};

class RemoveDrawingMutation final
    : public MessageMutation<mutation::pb::RemoveDrawingMutationData,
                             SheetModificationMutation<mutation::pb::RemoveDrawingMutationData>>,
      public std::enable_shared_from_this<RemoveDrawingMutation> {
 public:
  using MessageMutation::MessageMutation;
  RemoveDrawingMutation(const std::string& sheet_id, const std::string& drawing_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_drawing; }
  bool IsInvalid() const override { return sheet_id().empty() || drawing_id().empty(); }
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const std::string& drawing_id() const { return data_.drawing_id().value(); }
};

}  // namespace brevane::docs::core::sheet
