// The undo and the concurrent rewrite of patches of the spreadsheet model's property messages, in
// the patch form that SheetMerge applies.
#pragma once

#include <google/protobuf/message.h>

namespace brevane::docs::core::sheet::protoutil {

// Fills `reverse`, an empty message of the type of `model`, with the patch that, merged by
// SheetMerge after `delta`, gives back the values of `model`: every singular property that the
// model has (message properties field by field), the clear tag of each property that the delta sets
// and the model lacks (where the type has no tag: the model's default, or a message reversed field
// by field), and every list and map whole, with its operation Set. Returns whether it wrote
// anything. Messages of two types are a programming error, which stops the process.
bool SheetReverse(google::protobuf::Message* reverse, const google::protobuf::Message& model,
                  const google::protobuf::Message& delta);

// Rewrites the patch `target` so that it can be merged after `other`, a patch made against the
// same state: where both change one property, the target's change prevails if `own_priority` and
// the other's if not; list positions follow the other's inserts and deletes, and an edit of an
// element that the other deleted is dropped. Two patches rewritten against each other, one with
// priority and one without, give the same state in either order, with the exceptions that
// core::protoutil::CoverProperty lists.
void SheetTransform(google::protobuf::Message* target, const google::protobuf::Message& other,
                    bool own_priority);

}  // namespace brevane::docs::core::sheet::protoutil
