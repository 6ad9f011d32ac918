/*
 * Finds the types of the sheets that a mutation touches and tells whether a mutation is kept with
 * the workbook. Both answers come from one table of mutation kinds, expanded inside a switch with
 * a different column each time. For kinds that name existing sheets, an overload of SheetIdsOf
 * collects the ids and GetSheetTypes looks them up. A kind that makes its sheet is answered from
 * the mutation alone.
 */
#include "collab/core/sheet/mutation/sheet_kinds.h"

#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

// The ids of the sheets that a mutation names: its own sheet, or where its content says.
template <typename T>
std::vector<std::string> SheetIdsOf(const T& mutation) {
  // The fallback for a mutation with a sheet id of its own. The overloads below are more specific
  // and win for their classes, so they must be declared before the switch that calls them.
  return {mutation.sheet_id()};
}
std::vector<std::string> SheetIdsOf(const AddWorkbookRangeMutation& mutation) {
  return {mutation.range_sheet_id()};
}
std::vector<std::string> SheetIdsOf(const UpdateWorkbookRangeMutation& mutation) {
  return {mutation.range_sheet_id()};
}
std::vector<std::string> SheetIdsOf(const AddCommentMutation& mutation) {
  return {mutation.anchor_sheet_id()};
}
std::vector<std::string> SheetIdsOf(const UpdateCommentMutation& mutation) {
  return {mutation.anchor_sheet_id()};
}
template <typename XData, pb::Type kKind>
std::vector<std::string> SheetIdsOf(const PivotTableMutation<XData, kKind>& mutation) {
  // Without a table the list still has one entry, an empty id, which is looked up like the others.
  return {mutation.table() ? mutation.table()->location.sheet_id : std::string()};
}
std::vector<std::string> SheetIdsOf(const MapRangeMutation& mutation) {
  // The source comes first, and this order carries over to the types that are returned.
  return {mutation.src_sheet_id(), mutation.dest_sheet_id()};
}

}  // namespace

ErrorOr<SheetTypes> GetSheetTypes(const std::shared_ptr<Workbook>& workbook,
                                  const std::vector<std::string>& sheet_ids) {
  SheetTypes types;
  for (const std::string& id : sheet_ids) {
    // Ids without a sheet are skipped, so the result can be shorter than the list and positions
    // need not match: of two ids with the first missing, the second sheet's type is at index 0.
    if (const std::shared_ptr<Sheet> sheet = workbook->sheet_manager().GetSheetById(id)) {
      types.push_back(sheet->type());
    }
  }
  // An empty list of ids ends here too.
  if (types.empty()) return MutSheetNotFoundError();
  return MakeOKWith(std::move(types));
}

ErrorOr<SheetTypes> GetSheetTypesFromMutation(const std::shared_ptr<Workbook>& workbook,
                                              const std::shared_ptr<core::Mutation>& mutation) {
  const auto kind = static_cast<pb::Type>(mutation->Type());
  switch (kind) {
// Each row's third column picks how its sheets are found.
#define BREVANE_SHEET_TYPES_OF(field, Class, sheets, kept) \
  BREVANE_SHEET_TYPES_##sheets(field, Class)
#define BREVANE_SHEET_TYPES_own(field, Class) \
  case pb::Type_##field:                      \
    return GetSheetTypes(workbook, SheetIdsOf(static_cast<const Class&>(*mutation)));
// `content` shares the code of `own`; the difference lies wholly in which SheetIdsOf overload the
// class selects.
#define BREVANE_SHEET_TYPES_content BREVANE_SHEET_TYPES_own
// The sheet does not exist yet when its insert is checked, so a lookup would fail.
#define BREVANE_SHEET_TYPES_made(field, Class) \
  case pb::Type_##field:                       \
    return MakeOKWith(SheetTypes{static_cast<const Class&>(*mutation).sheet_type()});
// Expands to no case label, which sends these kinds to the default and its error.
#define BREVANE_SHEET_TYPES_none(field, Class)
    BREVANE_SHEET_MUTATION_KINDS(BREVANE_SHEET_TYPES_OF)
#undef BREVANE_SHEET_TYPES_OF
#undef BREVANE_SHEET_TYPES_own
#undef BREVANE_SHEET_TYPES_content
#undef BREVANE_SHEET_TYPES_made
#undef BREVANE_SHEET_TYPES_none
    default:
      return MutSheetNotFoundError();
  }
}

bool IsWorkbookMutation(int32_t kind) {
  switch (static_cast<pb::Type>(kind)) {
// Each row's fourth column says with what the suite keeps it.
#define BREVANE_KEPT_WITH(field, Class, sheets, kept) BREVANE_KEPT_WITH_##kept(field)
#define BREVANE_KEPT_WITH_workbook(field) \
  case pb::Type_##field:                  \
    return true;
// Makes no case, so kinds kept with a sheet share the false of the default with unknown numbers.
#define BREVANE_KEPT_WITH_sheet(field)
    BREVANE_SHEET_MUTATION_KINDS(BREVANE_KEPT_WITH)
#undef BREVANE_KEPT_WITH
#undef BREVANE_KEPT_WITH_workbook
#undef BREVANE_KEPT_WITH_sheet
    default:
      return false;
  }
}

}  // namespace brevane::docs::core::sheet
