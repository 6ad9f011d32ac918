// The kinds of sheet mutation that a stored command can carry: one row each, naming the kind and
// the field of MutationData that holds its data (the two share the name, and the kind is Type_
// followed by it), and the class. Kind and field numbers follow no rule: both come from the
// schema, never from each other. Adding a kind is one row.
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"

// X(field name, mutation class), for every kind that has a class.
#define BREVANE_SHEET_MUTATION_KINDS(X)                             \
  X(insert_sheet, InsertSheetMutation)                              \
  X(delete_sheet, DeleteSheetMutation)                              \
  X(move_sheet, MoveSheetMutation)                                  \
  X(set_sheet_metadata, SetSheetMetadataMutation)                   \
  X(merge_cells, MergeCellsMutation)                                \
  X(unmerge_cells, UnmergeCellsMutation)                            \
  X(reorder_range, ReorderRangeMutation)                            \
  X(insert_dimension, InsertDimensionMutation)                      \
  X(delete_dimension, DeleteDimensionMutation)                      \
  X(set_dimension_properties, SetDimensionPropertiesMutation)       \
  X(add_custom_sheet_view, AddCustomSheetViewMutation)              \
  X(update_custom_sheet_view, UpdateCustomSheetViewMutation)        \
  X(remove_custom_sheet_view, RemoveCustomSheetViewMutation)        \
  X(copy_paste, CopyPasteMutation)                                  \
  X(map_range, MapRangeMutation)                                    \
  X(set_active_custom_sheet_view, SetActiveCustomSheetViewMutation) \
  X(set_sheet_dimension_count, SetSheetDimensionCountMutation)

namespace brevane::docs::core::sheet {

// The mutation that an envelope carries, taking its data over. Fails with 12002 naming the kind
// when the kind has no row or the kind's field is absent: no stored mutation is ever dropped.
ErrorOr<std::shared_ptr<BaseSheetMutation>> ReadMutationEnvelope(mutation::pb::MutationData&& data);

// The envelope of a mutation: its kind and the data that ReleaseData (with `release`, after which
// the mutation is spent) or GenerateData gives.
mutation::pb::MutationData WriteMutationEnvelope(BaseSheetMutation& mutation, bool release);

}  // namespace brevane::docs::core::sheet
