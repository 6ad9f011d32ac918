#pragma once

#include <google/protobuf/message.h>

#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::protoutil {

// Rewrites the patch `target` so that it can be merged after `other`, a patch made against the same
// state. List indices follow the other's inserts and deletes. Where both change one property, the
// target's change prevails if `own_priority` and the other's if not. No option changes the result.
//
// Two patches rewritten against each other, one with priority and one without, give the same state
// in either order, except where:
//  - both append to one list, or an array operation carries no element (it is never rewritten, and
//    nothing is rewritten against it);
//  - a list has no `_op` field, or only one of two map changes states its MapOp;
//  - the prevailing patch changes part of a sub-message that the other clears;
//  - just one of them sets a bare number, bool or string that has a tag.
void CoverProperty(google::protobuf::Message* target, const google::protobuf::Message& other,
                   bool own_priority, const MergeOpt& options = {});

}  // namespace brevane::docs::core::protoutil
