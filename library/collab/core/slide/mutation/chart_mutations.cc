/*
 * Builds, checks and describes the mutations of a chart shape. Each constructor stores the page
 * and shape ids through one shared helper and then adds its own values to the payload `data_`,
 * with no checks. IsInvalid does the checking later: the ids come first, then what is particular
 * to the kind, and null means that the mutation is usable. The checks see only the payload, so
 * whether the shape is a chart, or has a sub-chart at an index, is left open. Some refusals
 * include the text of info so that the error names the mutation.
 */
#include "collab/core/slide/mutation/chart_mutations.h"

#include <utility>

namespace brevane::docs::core::slide {
namespace {

// A template because the generated payload classes share no base with these setters; a payload
// with `page_id` and `shape_id` fields will do.
template <typename Data>
void SetShape(Data& data, std::string page_id, std::string shape_id) {
  data.set_page_id(std::move(page_id));
  data.set_shape_id(std::move(shape_id));
}

// An unset string field reads as empty, so this catches ids that are missing from a payload as
// well as ids given as empty strings.
template <typename Mutation>
bool HasIds(const Mutation& mutation) {
  return !mutation.page_id().empty() && !mutation.shape_id().empty();
}

template <typename Mutation>
std::string ShapeInfo(const Mutation& mutation) {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}", mutation.type(),
                mutation.page_id(), mutation.shape_id());
}

}  // namespace

SetChartSpacePropertiesMutation::SetChartSpacePropertiesMutation(
    std::string page_id, std::string shape_id,
    std::shared_ptr<mutation_pb::ChartSpaceProperties> properties) {
  SetShape(data_, std::move(page_id), std::move(shape_id));
  // Touching the mutable field would make it present. Skipping it for null keeps
  // `chart_space_pr()` null, which IsInvalid reports with a message of its own.
  if (properties != nullptr) TakeMessage(std::move(properties), data_.mutable_chart_space_pr());
}

ErrorRef SetChartSpacePropertiesMutation::IsInvalid() const {
  if (!HasIds(*this)) return Refuse();
  // This has to come before the `chart_i` test, which dereferences the pointer.
  if (chart_space_pr() == nullptr)
    return kSlideMutationInvalid("chart_space_pr is nullptr, {}", info());
  // Refused whatever else the properties hold: a mutation that also sets valid properties is
  // turned down whole, not applied in part.
  if (chart_space_pr()->chart_i())
    return kSlideMutationInvalid("does not support chart_i, {}", info());
  return nullptr;
}

std::string SetChartSpacePropertiesMutation::info() const { return ShapeInfo(*this); }

AddSubChartMutation::AddSubChartMutation(std::string page_id, std::string shape_id,
                                         mutation_pb::SubChartType sub_chart_type, int32_t index) {
  SetShape(data_, std::move(page_id), std::move(shape_id));
  data_.set_sub_chart_type(sub_chart_type);
  data_.set_index(index);
}

ErrorRef AddSubChartMutation::IsInvalid() const {
  if (!HasIds(*this)) return Refuse("no page_id or shape_id");
  // Index 0 is allowed. The upper bound depends on how many sub-charts the chart has, which the
  // mutation does not know.
  return RefuseUnless(index() >= 0, "a negative index");
}

std::string AddSubChartMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}, sub_chart_type:{}, index:{}",
                type(), page_id(), shape_id(), sub_chart_type(), index());
}

RemoveSubChartMutation::RemoveSubChartMutation(std::string page_id, std::string shape_id,
                                               int32_t index) {
  SetShape(data_, std::move(page_id), std::move(shape_id));
  data_.set_index(index);
}

ErrorRef RemoveSubChartMutation::IsInvalid() const {
  if (!HasIds(*this)) return Refuse("no page_id or shape_id");
  return RefuseUnless(index() >= 0, "a negative index");
}

std::string RemoveSubChartMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}, index:{}", type(), page_id(),
                shape_id(), index());
}

MoveSubChartMutation::MoveSubChartMutation(std::string page_id, std::string shape_id,
                                           int32_t src_index, int32_t dest_index) {
  SetShape(data_, std::move(page_id), std::move(shape_id));
  data_.set_src_index(src_index);
  data_.set_dest_index(dest_index);
}

ErrorRef MoveSubChartMutation::IsInvalid() const {
  if (!HasIds(*this)) return Refuse("no page_id or shape_id");
  // One negative index is enough to refuse: 0 to -1 fails just as -1 to 0 does. Equal indexes
  // pass.
  return RefuseUnless(src_index() >= 0 && dest_index() >= 0, "a negative src_index or dest_index");
}

std::string MoveSubChartMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}, src_index:{}, des_index:{}",
                type(), page_id(), shape_id(), src_index(), dest_index());
}

SetSubChartPropertiesMutation::SetSubChartPropertiesMutation(std::string page_id,
                                                             std::string shape_id, int32_t index) {
  SetShape(data_, std::move(page_id), std::move(shape_id));
  data_.set_index(index);
}

ErrorRef SetSubChartPropertiesMutation::IsInvalid() const { return RefuseUnless(HasIds(*this)); }

std::string SetSubChartPropertiesMutation::info() const { return ShapeInfo(*this); }

}  // namespace brevane::docs::core::slide
