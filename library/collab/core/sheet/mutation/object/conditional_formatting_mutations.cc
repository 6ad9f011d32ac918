/*
 * Converts a conditional formatting between its stored message and its form in memory, and builds
 * the mutations that carry one. An add and an update share one template, which unpacks the message
 * into members when constructed, checks those members, and packs them into a new message on each
 * write. The removal works differently: it keeps its message and converts the old ranges when they
 * are asked for. Both sides treat missing parts alike, a missing rule as an empty one and a
 * missing priority as -1.
 */
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"

#include <algorithm>

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {

namespace pb = mutation::pb;

// The rule is copied out of `data`, so the result does not depend on the life of the message. It
// is held const behind a shared pointer, so copies of the formatting can share one rule without
// one changing it for the others.
ConditionalFormatting ToConditionalFormatting(const pb::ConditionalFormattingData& data) {
  return ConditionalFormatting{.id = data.id().value(),
                               .ranges = ToGridRanges(data.ranges()),
                               .rule = std::make_shared<const model::CTCfRuleMsSml09>(data.rule())};
}

pb::ConditionalFormattingData ToConditionalFormattingData(const ConditionalFormatting& cf) {
  pb::ConditionalFormattingData data;
  data.mutable_id()->set_value(cf.id);
  *data.mutable_ranges() = ToGridRangeDatas(cf.ranges);
  // A null rule and an empty one are written alike. A formatting that had no rule therefore comes
  // back with an empty rule and not with a null pointer.
  if (cf.rule != nullptr) {
    *data.mutable_rule() = *cf.rule;
  } else {
    data.mutable_rule();
  }
  return data;
}

template <typename XData, pb::Type kKind>
ConditionalFormattingMutation<XData, kKind>::ConditionalFormattingMutation(const XData& data)
    : sheet_id_(data.sheet_id().value()), cf_(ToConditionalFormatting(data.cf())) {
  // The kind is known at compile time, and the branch is discarded for an add, whose message then
  // needs no old ranges field. A plain if would have to compile for both messages.
  if constexpr (kKind == pb::Type_update_conditional_formatting) {
    old_ranges_ = ToGridRanges(data.old_ranges());
  }
}

// Null data is read as an empty message, which leaves the sheet id empty, so the mutation is
// refused by IsInvalid instead of failing here. The contents are copied into the members and the
// message itself is not kept.
template <typename XData, pb::Type kKind>
ConditionalFormattingMutation<XData, kKind>::ConditionalFormattingMutation(
    std::unique_ptr<XData> data)
    : ConditionalFormattingMutation(data != nullptr ? *data : XData::default_instance()) {}

// An update may move a formatting as an add places one, so it too keeps every range on the
// mutation's sheet: a range elsewhere would spread one formatting over several sheets.
template <typename XData, pb::Type kKind>
bool ConditionalFormattingMutation<XData, kKind>::IsInvalid() const {
  // For a mutation on sheet "a", ranges on "a" and "b" are refused because of the second. With no
  // ranges at all, the search finds nothing and the answer rests with the formatting's own check.
  return sheet_id_.empty() || cf_.IsInvalid() ||
         std::any_of(cf_.ranges.begin(), cf_.ranges.end(),
                     [&](const GridRange& range) { return range.sheet_id != sheet_id_; });
}

// Reads the members without changing them, which lets ReleaseData return the same result and
// leaves the mutation usable after either call.
template <typename XData, pb::Type kKind>
std::unique_ptr<XData> ConditionalFormattingMutation<XData, kKind>::GenerateData() const {
  auto data = std::make_unique<XData>();
  data->mutable_sheet_id()->set_value(sheet_id_);
  *data->mutable_cf() = ToConditionalFormattingData(cf_);
  if constexpr (kKind == pb::Type_update_conditional_formatting) {
    *data->mutable_old_ranges() = ToGridRangeDatas(old_ranges_);
  }
  return data;
}

// The template's members are defined in this source file, so other sources can link only to the
// instantiations named here. A further kind needs a line of its own.
template class ConditionalFormattingMutation<pb::AddConditionalFormattingMutationData,
                                             pb::Type_add_conditional_formatting>;
template class ConditionalFormattingMutation<pb::UpdateConditionalFormattingMutationData,
                                             pb::Type_update_conditional_formatting>;

void WrittenForm<pb::RemoveConditionalFormattingMutationData>::Apply(
    pb::RemoveConditionalFormattingMutationData& data) {
  data.mutable_sheet_id();
  data.mutable_cf_id();
  // Since -1 stands for none, a stored -1 and a missing priority mean the same and are brought to
  // one form. The accessor returns -1 for both, so readers see no difference, and a priority of 0
  // is kept.
  if (data.has_priority() && data.priority().value() == -1) data.clear_priority();
}

RemoveConditionalFormattingMutation::RemoveConditionalFormattingMutation(
    const std::string& sheet_id, const std::string& cf_id, const std::vector<GridRange>& old_ranges,
    int priority) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  data_.mutable_cf_id()->set_value(cf_id);
  *data_.mutable_old_ranges() = ToGridRangeDatas(old_ranges);
  // Follows the same rule as the written form: -1 leaves the field absent, while 0 is stored.
  if (priority != -1) data_.mutable_priority()->set_value(priority);
}

// Converts the stored ranges anew on each call and returns a separate vector. Keep the result in a
// variable when iterating, as iterators from two calls belong to different vectors.
std::vector<GridRange> RemoveConditionalFormattingMutation::old_ranges() const {
  return ToGridRanges(data_.old_ranges());
}

}  // namespace brevane::docs::core::sheet
