// Stored sheet mutations, read and written through the table of kinds
// (BREVANE_SHEET_MUTATION_KINDS).
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// The mutation that an envelope carries, taking its data over. Fails with 12002 naming the kind
// when the kind has no row or the kind's field is absent: no stored mutation is ever dropped.
ErrorOr<std::shared_ptr<BaseSheetMutation>> ReadMutationEnvelope(mutation::pb::MutationData&& data);

// The envelope of a mutation: its kind and the data that ReleaseData (with `release`, after which
// the mutation is spent) or GenerateData gives.
mutation::pb::MutationData WriteMutationEnvelope(BaseSheetMutation& mutation, bool release);

}  // namespace brevane::docs::core::sheet
