#include "collab/core/base/protoutil/revert.h"

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/protoutil/field_access.h"
#include "collab/core/base/protoutil/field_plan.h"

namespace brevane::docs::core::protoutil {
namespace {

namespace custom = model::custom;
using google::protobuf::Message;
using Kind = FieldPair::Kind;

// `cleared` tells that the patch removes the whole of `old_message`, through a tag further up.
// The revert starts empty, so only the tags that it sets are written, and whether the patch
// removes a field is read only for the fields whose revert depends on it.
void FillRevert(Message* revert_message, const Message& old_message, const Message& patch_message,
                bool cleared) {
  FieldWriter revert(revert_message);
  const FieldReader old(old_message);
  const FieldReader patch(patch_message);
  for (const FieldPair& pair :
       FieldPlan(old_message.GetDescriptor(), patch_message.GetDescriptor())) {
    if (!pair.same_message_type) continue;
    const PatchField& field = pair.target;
    const FieldPair from_old{
        .kind = pair.kind, .target = field, .other = field, .same_message_type = true};
    const auto field_cleared = [&] { return cleared || patch.ShouldClear(pair.other); };
    switch (pair.kind) {
      case Kind::kScalar:
        revert.CopyValue(from_old, old);
        break;
      case Kind::kEnum:
        if (!old.Has(field)) revert.SetTag(field, true);
        revert.CopyValue(from_old, old);
        break;
      case Kind::kMessage:
        if (!old.Has(field)) {
          revert.SetTag(field, true);
          break;
        }
        FillRevert(revert.MutableChild(field), old.Child(field), patch.Child(pair.other),
                   field_cleared());
        break;
      case Kind::kList:
        if (field.op != nullptr) revert.MutableOp<custom::ArrayOp>(field).set_op_type(custom::Set);
        // Without Set the elements are appended, which would double a list that is still there.
        if (field.op != nullptr || field_cleared()) revert.AppendAll(from_old, old);
        break;
      case Kind::kMap:
        if (field.op != nullptr)
          revert.MutableOp<custom::map::MapOp>(field).set_op_type(custom::map::Set);
        revert.AppendAll(from_old, old);
        break;
    }
  }
}

}  // namespace

void FillRevertMessage(Message* revert, const Message& old, const Message& patch, const MergeOpt&) {
  CHECK_NOT_FALSE(revert->GetDescriptor() == old.GetDescriptor());
  FillRevert(revert, old, patch, /*cleared=*/false);
}

}  // namespace brevane::docs::core::protoutil
