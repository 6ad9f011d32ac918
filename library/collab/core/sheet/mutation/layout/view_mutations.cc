/*
 * Builds the mutations for a sheet's custom views, gives their messages a written form and decides
 * which additions and updates are refused. The constructors copy the view and the dimension runs
 * into the message, and `IsInvalid()` reads them from there. Both kinds share the helpers for view
 * names and dimension runs.
 */
#include "collab/core/sheet/mutation/layout/view_mutations.h"

#include <algorithm>

#include "bedrock/lexconv/utf.h"
#include "collab/core/sheet/mutation/base/rules.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"

namespace brevane::docs::core::sheet {
namespace {

// Counted in UTF-16 units, so a character outside the basic plane takes two: 15 emoji fill the
// limit and a 16th breaks it.
constexpr size_t kMaxViewNameLength = 30;

// A name that is not well-formed text counts as empty: the view would keep those bytes, and no
// written copy of it could be read again.
bool IsViewNameInvalid(const std::string& name) {
  const size_t length = lexconv::ToU16String(name).size();
  return length == 0 || length > kMaxViewNameLength;
}

// False for an empty list, so a mutation that carries no runs passes this test.
bool AnyDimensionInvalid(const google::protobuf::RepeatedPtrField<DimensionInfo>& dimensions) {
  return std::any_of(dimensions.begin(), dimensions.end(), IsDimensionRangeInvalid);
}

void AddDimensions(const std::vector<std::shared_ptr<DimensionInfo>>& dimensions,
                   google::protobuf::RepeatedPtrField<DimensionInfo>* out) {
  out->Reserve(static_cast<int>(dimensions.size()));
  for (const auto& dimension : dimensions) {
    // Null entries are skipped, so the message may hold fewer runs than the vector; the size
    // reserved above is only an upper bound.
    if (dimension != nullptr) *out->Add() = *dimension;
  }
}

template <typename Data>
void WriteSheetAndGuid(Data& data) {
  data.mutable_sheet_id();
  data.mutable_guid();
}

}  // namespace

void WrittenForm<mutation::pb::AddCustomSheetViewMutationData>::Apply(
    mutation::pb::AddCustomSheetViewMutationData& data) {
  // This message has no GUID beside the sheet id; the new view carries its own.
  data.mutable_sheet_id();
}
void WrittenForm<mutation::pb::UpdateCustomSheetViewMutationData>::Apply(
    mutation::pb::UpdateCustomSheetViewMutationData& data) {
  WriteSheetAndGuid(data);
}
void WrittenForm<mutation::pb::RemoveCustomSheetViewMutationData>::Apply(
    mutation::pb::RemoveCustomSheetViewMutationData& data) {
  WriteSheetAndGuid(data);
}
void WrittenForm<mutation::pb::SetActiveCustomSheetViewMutationData>::Apply(
    mutation::pb::SetActiveCustomSheetViewMutationData& data) {
  // An activation that names no view is therefore written with an empty `guid {}`.
  WriteSheetAndGuid(data);
}

AddCustomSheetViewMutation::AddCustomSheetViewMutation(
    const std::string& sheet_id, const model::CTCustomSheetView& view,
    const std::vector<std::shared_ptr<DimensionInfo>>& dimensions) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  *data_.mutable_custom_sheet_view() = view;
  AddDimensions(dimensions, data_.mutable_dimensions());
}

bool AddCustomSheetViewMutation::IsInvalid() const {
  // The test for a missing view must come first, since the lines below dereference it.
  if (sheet_id().empty() || view() == nullptr) return true;
  if (!view()->has_guid() || IsSheetViewGuidInvalid(view()->guid().value())) return true;
  if (!view()->has_name() || IsViewNameInvalid(view()->name().value())) return true;
  // A missing creator reads as an empty string, so it needs no presence test of its own.
  return view()->creator_id().value().empty() || AnyDimensionInvalid(dimensions());
}

UpdateCustomSheetViewMutation::UpdateCustomSheetViewMutation(
    const std::string& sheet_id, const std::string& guid, const model::CTCustomSheetView& view,
    const std::vector<std::shared_ptr<DimensionInfo>>& dimensions)
    : UpdateCustomSheetViewMutation(sheet_id, guid, dimensions) {
  *data_.mutable_custom_sheet_view() = view;
}

UpdateCustomSheetViewMutation::UpdateCustomSheetViewMutation(const std::string& sheet_id,
                                                             const std::string& guid,
                                                             const model::CTCustomSheetView& view)
    : UpdateCustomSheetViewMutation(sheet_id, guid, view, {}) {}

// Sets no view, so `view()` stays null and the update carries only dimension runs. The constructor
// that takes a view and runs builds on this one and adds the view afterwards.
UpdateCustomSheetViewMutation::UpdateCustomSheetViewMutation(
    const std::string& sheet_id, const std::string& guid,
    const std::vector<std::shared_ptr<DimensionInfo>>& dimensions) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  data_.mutable_guid()->set_value(guid);
  AddDimensions(dimensions, data_.mutable_dimensions());
}

bool UpdateCustomSheetViewMutation::IsInvalid() const {
  if (sheet_id().empty() || guid().empty()) return true;
  if (view() != nullptr && view()->has_name()) {
    if (IsViewNameInvalid(view()->name().value())) return true;
    if (view()->guid().value() != guid()) return true;
  }
  // Reached with or without a view, so an update of dimensions alone has its runs checked too.
  return AnyDimensionInvalid(dimensions());
}

}  // namespace brevane::docs::core::sheet
