// Mutations of a chart shape: the chart space's properties and its list of sub-charts, one per
// plot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/pb/chart_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// The properties of the chart space and of the chart around its plots. Clearing the whole chart
// element (`chart_i`) is not supported.
class SetChartSpacePropertiesMutation final
    : public ShapeModificationMutation<mutation_pb::SetChartSpacePropertiesMutationData> {
 public:
  // VisitSlideMutation and MutationFromData switch on this constant, so two classes with the same
  // value would not compile.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_chart_space_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetChartSpacePropertiesMutation,
                                              ShapeModificationMutation)
  SetChartSpacePropertiesMutation(std::string page_id, std::string shape_id,
                                  std::shared_ptr<mutation_pb::ChartSpaceProperties> properties);

  // Has to answer `kKind`, since the visitor picks the class to cast to from this number.
  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // Null when absent.
  const mutation_pb::ChartSpaceProperties* chart_space_pr() const {
    // The generated getter answers a default instance for an absent field, so without the presence
    // test a missing message would look like an empty one and IsInvalid could not refuse it.
    return data_.has_chart_space_pr() ? &data_.chart_space_pr() : nullptr;
  }
};

// Inserts an empty sub-chart of `sub_chart_type` at `index`.
class AddSubChartMutation final
    : public ShapeModificationMutation<mutation_pb::AddSubChartMutationData> {
 public:
  // Also the value written as the envelope's type, by which a stored mutation finds its class
  // again.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_add_sub_chart;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(AddSubChartMutation, ShapeModificationMutation)
  AddSubChartMutation(std::string page_id, std::string shape_id,
                      mutation_pb::SubChartType sub_chart_type, int32_t index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // Passed on as given: IsInvalid looks at the ids and the index, and info prints the type.
  mutation_pb::SubChartType sub_chart_type() const { return data_.sub_chart_type(); }
  // Signed, so that a negative position can be carried this far and then refused by IsInvalid
  // rather than wrap to a large number.
  int32_t index() const { return data_.index(); }
};

// Takes out one sub-chart, found by position alone. The mutation holds no copy of what it removes,
// so it cannot be reversed from its own data.
class RemoveSubChartMutation final
    : public ShapeModificationMutation<mutation_pb::RemoveSubChartMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_remove_sub_chart;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(RemoveSubChartMutation, ShapeModificationMutation)
  RemoveSubChartMutation(std::string page_id, std::string shape_id, int32_t index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // A position in the list as it stands when the mutation is applied; an earlier add, remove or
  // move on the same chart can make the same number mean another sub-chart.
  int32_t index() const { return data_.index(); }
};

// Changes the position of one sub-chart and carries only the two indexes, not the sub-chart
// itself.
class MoveSubChartMutation final
    : public ShapeModificationMutation<mutation_pb::MoveSubChartMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_move_sub_chart;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(MoveSubChartMutation, ShapeModificationMutation)
  MoveSubChartMutation(std::string page_id, std::string shape_id, int32_t src_index,
                       int32_t dest_index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // Both indexes must be 0 or more to pass IsInvalid. Unset integers read as 0, so a payload
  // without them describes a move from 0 to 0.
  int32_t src_index() const { return data_.src_index(); }
  int32_t dest_index() const { return data_.dest_index(); }
};

// Replaces the plot and the axes of the sub-chart at `index`.
class SetSubChartPropertiesMutation final
    : public ShapeModificationMutation<mutation_pb::SetSubChartPropertiesMutationData> {
 public:
  // The constructor from separate values fills in only the ids and the index. On a mutation built
  // that way `plot()` and `axes_pr()` are null and `axes_pr_i()` is false; a payload can bring all
  // three.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_sub_chart_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetSubChartPropertiesMutation,
                                              ShapeModificationMutation)
  SetSubChartPropertiesMutation(std::string page_id, std::string shape_id, int32_t index);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  int32_t index() const { return data_.index(); }
  // Each is null when absent.
  const model::EGPlot* plot() const { return data_.has_plot() ? &data_.plot() : nullptr; }
  // Null and present but empty are different answers, so callers must test the pointer before they
  // read through it.
  const mutation_pb::ChartAxesProperties* axes_pr() const {
    return data_.has_axes_pr() ? &data_.axes_pr() : nullptr;
  }
  // A plain flag: unlike with the two pointers above, an absent value cannot be told from false.
  bool axes_pr_i() const { return data_.axes_pr_i(); }
};

}  // namespace brevane::docs::core::slide
