#pragma once

#include <google/protobuf/message.h>

#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::protoutil {

// Fills `revert`, an empty message of the type of `old`, with the patch that takes `patch` back:
// merged into `old` after `patch`, it restores every field, whether or not `patch` sets it. Lists
// and maps are restored by Set, and what was absent by its tag, so a change to a field that lacks
// its companion may remain. No option changes the result.
void FillRevertMessage(google::protobuf::Message* revert, const google::protobuf::Message& old,
                       const google::protobuf::Message& patch, const MergeOpt& options = {});

}  // namespace brevane::docs::core::protoutil
