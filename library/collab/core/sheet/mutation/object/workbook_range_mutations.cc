/*
 * Fills, checks and trims the messages that add, change and remove workbook ranges. A constructor
 * or a builder setter puts the kind and its matching property into `data_`, and the accessors and
 * `IsInvalid` read them back from there. The `WrittenForm` functions settle which fields of a
 * message are present. A mutation may hold several properties at once; they are cut down to one
 * only in the message that `ReleaseData` or `GenerateData` returns.
 */
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

// Tells a property message that carries something from one that is merely present: an empty one
// counts as no property.
bool HasAnyProperty(const pb::WorkbookRangeProperty& property) {
  return property.has_named_property() || property.has_filter_property() ||
         property.has_protected_property() || property.has_linked_property();
}

template <typename Data>
void KeepWrittenFields(Data& data) {
  // A `mutable_` call makes its field present even when nothing was set, which is how the id and
  // the range come to be written in every case.
  data.mutable_id();
  data.mutable_grid_range_data();
  // On a non-const message this clears `local_property`; it does not read or clear the flag that
  // shares the name. An update must have moved its fallback out before this point, or the fallback
  // is lost.
  data.clear_local_property();
  // After this step `has_property()` means that at least one of the four properties is held.
  if (data.has_property() && !HasAnyProperty(data.property())) data.clear_property();
  // `clear_property()` is also the clearer of `property`: read the flags through a const view.
  const Data& flags = data;
  // A flag that is present but false is dropped, so false and absent come out the same.
  if (!flags.clear_property().value()) data.clear_clear_property();
  if (!flags.clear_local_property().value()) data.clear_clear_local_property();
  if (data.custom_sheet_view_id().value().empty()) data.clear_custom_sheet_view_id();
}

// The one property that a written message carries: the one that the kind names, when held, so that
// a range never loses its own property; else the auto filter, the defined name, the protected and
// the linked range's property, in that order.
void KeepOneProperty(model::STWorkbookRangeType range_type, pb::WorkbookRangeProperty* property) {
  // True only when the kind and its property go together. A filter range without its auto filter
  // fails this test and takes the fallback, as a plain kind such as pivot does.
  const bool own =
      (range_type == model::STWorkbookRangeType_named && property->has_named_property()) ||
      (range_type == model::STWorkbookRangeType_filter && property->has_filter_property()) ||
      (range_type == model::STWorkbookRangeType_protected && property->has_protected_property()) ||
      (range_type == model::STWorkbookRangeType_linked && property->has_linked_property());
  model::STWorkbookRangeType kept = range_type;
  if (!own) {
    // For example, a pivot range that holds a defined name and a linked property keeps the defined
    // name, since there is no auto filter and the second test matches. Linked is the remainder and
    // needs no test: if nothing is held, the clears below have nothing to remove.
    kept = property->has_filter_property()      ? model::STWorkbookRangeType_filter
           : property->has_named_property()     ? model::STWorkbookRangeType_named
           : property->has_protected_property() ? model::STWorkbookRangeType_protected
                                                : model::STWorkbookRangeType_linked;
  }
  if (kept != model::STWorkbookRangeType_filter) property->clear_filter_property();
  if (kept != model::STWorkbookRangeType_named) property->clear_named_property();
  if (kept != model::STWorkbookRangeType_protected) property->clear_protected_property();
  if (kept != model::STWorkbookRangeType_linked) property->clear_linked_property();
}

}  // namespace

void WrittenForm<pb::AddWorkbookRangeMutationData>::Apply(pb::AddWorkbookRangeMutationData& data) {
  KeepWrittenFields(data);
}

void WrittenForm<pb::UpdateWorkbookRangeMutationData>::Apply(
    pb::UpdateWorkbookRangeMutationData& data) {
  // Runs before `KeepWrittenFields`, which clears `local_property`. The swap hands the content to
  // a newly made `property` and leaves the empty message behind. The test is for presence, so a
  // `property` that is already there is left alone.
  if (!data.has_property() && data.has_local_property()) {
    data.mutable_property()->Swap(data.mutable_local_property());
  }
  KeepWrittenFields(data);
}

void WrittenForm<pb::RemoveWorkbookRangeMutationData>::Apply(
    pb::RemoveWorkbookRangeMutationData& data) {
  data.mutable_id();
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(const std::string& id,
                                                           const GridRange& range) {
  // The constructors below all come through here, directly or through the one that also sets the
  // kind, so the id and the range are set before any property is attached.
  this->data_.mutable_id()->set_value(id);
  ToGridRangeData(range, this->data_.mutable_grid_range_data());
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(const std::string& id,
                                                           const GridRange& range,
                                                           model::STWorkbookRangeType range_type)
    : WorkbookRangeMutation(id, range) {
  this->data_.set_range_type(range_type);
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(
    const std::string& id, const GridRange& range, const std::optional<model::CTAutoFilter>& filter)
    : WorkbookRangeMutation(id, range, model::STWorkbookRangeType_filter) {
  // Without a filter no property message is created at all. The mutation still counts as valid,
  // because `IsInvalid` asks for no property on a filter range.
  if (filter) *mutable_property()->mutable_filter_property() = *filter;
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(
    const std::string& id, const GridRange& range, const std::optional<model::CTAutoFilter>& filter,
    const std::string& custom_sheet_view_id)
  requires(kKind == pb::Type_add_workbook_range)
    : WorkbookRangeMutation(id, range, filter) {
  // Leaves the field absent for an empty id, in line with `KeepWrittenFields`, which drops an
  // empty one.
  if (!custom_sheet_view_id.empty()) {
    this->data_.mutable_custom_sheet_view_id()->set_value(custom_sheet_view_id);
  }
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(const std::string& id,
                                                           const GridRange& range,
                                                           const model::CTDefinedName& named)
    : WorkbookRangeMutation(id, range, model::STWorkbookRangeType_named) {
  *mutable_property()->mutable_named_property() = named;
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(
    const std::string& id, const GridRange& range, const model::CTProtectedRangePr& protected_range)
    : WorkbookRangeMutation(id, range, model::STWorkbookRangeType_protected) {
  *mutable_property()->mutable_protected_property() = protected_range;
}

template <typename XData, pb::Type kKind>
WorkbookRangeMutation<XData, kKind>::WorkbookRangeMutation(const std::string& id,
                                                           const GridRange& range,
                                                           const model::CTLinkedRangePr& linked)
    : WorkbookRangeMutation(id, range, model::STWorkbookRangeType_linked) {
  *mutable_property()->mutable_linked_property() = linked;
}

template <typename XData, pb::Type kKind>
GridRange WorkbookRangeMutation<XData, kKind>::range() const {
  return ToGridRange(this->data_.grid_range_data());
}

template <typename XData, pb::Type kKind>
const model::CTAutoFilter* WorkbookRangeMutation<XData, kKind>::filter_property() const {
  // Reading an absent `property` gives protobuf's default instance, where no property is held, so
  // no separate presence test is needed. The returned pointer leads into `data_`: it is good only
  // while the mutation lives and this property is not cleared or released. The three accessors
  // below work the same way.
  const auto& property = this->data_.property();
  return property.has_filter_property() ? &property.filter_property() : nullptr;
}

template <typename XData, pb::Type kKind>
const model::CTDefinedName* WorkbookRangeMutation<XData, kKind>::named_property() const {
  const auto& property = this->data_.property();
  return property.has_named_property() ? &property.named_property() : nullptr;
}

template <typename XData, pb::Type kKind>
const model::CTProtectedRangePr* WorkbookRangeMutation<XData, kKind>::protected_property() const {
  const auto& property = this->data_.property();
  return property.has_protected_property() ? &property.protected_property() : nullptr;
}

template <typename XData, pb::Type kKind>
const model::CTLinkedRangePr* WorkbookRangeMutation<XData, kKind>::linked_property() const {
  const auto& property = this->data_.property();
  return property.has_linked_property() ? &property.linked_property() : nullptr;
}

template <typename XData, pb::Type kKind>
bool WorkbookRangeMutation<XData, kKind>::IsInvalid() const {
  // The last kind allowed depends on the message: a notify range passes in an add but is refused
  // in an update, whose kinds end at array formula.
  constexpr int kLastKind = kKind == pb::Type_add_workbook_range
                                ? model::STWorkbookRangeType_notify
                                : model::STWorkbookRangeType_arrayFormula;
  if (id().empty() || range_type() < model::STWorkbookRangeType_named || range_type() > kLastKind) {
    return true;
  }
  // Only the kind's own property counts here. A named range that holds just an auto filter is
  // refused, although `KeepOneProperty` could fall back on that filter. Filter ranges and the
  // plain kinds end in the default branch and need no property.
  switch (range_type()) {
    case model::STWorkbookRangeType_named:
      return named_property() == nullptr;
    case model::STWorkbookRangeType_protected:
      return protected_property() == nullptr;
    case model::STWorkbookRangeType_linked:
      return linked_property() == nullptr;
    default:
      return false;
  }
}

template <typename XData, pb::Type kKind>
std::unique_ptr<XData> WorkbookRangeMutation<XData, kKind>::ReleaseData() {
  std::unique_ptr<XData> data = Base::ReleaseData();
  // The presence test comes first because `mutable_property()` would otherwise add an empty
  // property to a message that has none.
  if (data->has_property()) KeepOneProperty(data->range_type(), data->mutable_property());
  return data;
}

// Trims the generated message in the same way as `ReleaseData`, so both give the same choice of
// property. The method is const, and the mutation keeps all the properties it holds.
template <typename XData, pb::Type kKind>
std::unique_ptr<XData> WorkbookRangeMutation<XData, kKind>::GenerateData() const {
  std::unique_ptr<XData> data = Base::GenerateData();
  if (data->has_property()) KeepOneProperty(data->range_type(), data->mutable_property());
  return data;
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiations listed here; a further message type needs its own line. The constructor with a
// custom view id is left out for updates by its `requires` clause.
template class WorkbookRangeMutation<pb::AddWorkbookRangeMutationData, pb::Type_add_workbook_range>;
template class WorkbookRangeMutation<pb::UpdateWorkbookRangeMutationData,
                                     pb::Type_update_workbook_range>;

template <typename Mutation>
void WorkbookRangeMutationBuilder<Mutation>::SetFilterProperty(
    const std::optional<model::CTAutoFilter>& filter) {
  // The kind changes even when no filter is given. After `SetNamedProperty` and then an empty
  // argument here, the kind is filter, the defined name is still held, and the trimmed message
  // carries that name.
  this->data_.set_range_type(model::STWorkbookRangeType_filter);
  if (filter) {
    *this->mutable_property()->mutable_filter_property() = *filter;
  } else if (this->data_.has_property()) {
    // Reached only when a property message exists, so dropping the filter never creates an empty
    // one.
    this->mutable_property()->clear_filter_property();
  }
}

template <typename Mutation>
void WorkbookRangeMutationBuilder<Mutation>::SetNamedProperty(const model::CTDefinedName& named) {
  this->data_.set_range_type(model::STWorkbookRangeType_named);
  *this->mutable_property()->mutable_named_property() = named;
}

template <typename Mutation>
void WorkbookRangeMutationBuilder<Mutation>::SetProtectedProperty(
    const model::CTProtectedRangePr& protected_range) {
  this->data_.set_range_type(model::STWorkbookRangeType_protected);
  *this->mutable_property()->mutable_protected_property() = protected_range;
}

template <typename Mutation>
void WorkbookRangeMutationBuilder<Mutation>::SetLinkedProperty(
    const model::CTLinkedRangePr& linked) {
  // A defined name set earlier stays in `data_`, but the trimmed message carries only the linked
  // property, because that now belongs to the kind.
  this->data_.set_range_type(model::STWorkbookRangeType_linked);
  *this->mutable_property()->mutable_linked_property() = linked;
}

// Needed for the same reason as the instantiations above: the setters are defined here and not in
// the header.
template class WorkbookRangeMutationBuilder<AddWorkbookRangeMutation>;
template class WorkbookRangeMutationBuilder<UpdateWorkbookRangeMutation>;

RemoveWorkbookRangeMutation::RemoveWorkbookRangeMutation(const std::string& id) {
  data_.mutable_id()->set_value(id);
}

}  // namespace brevane::docs::core::sheet
