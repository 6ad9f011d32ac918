/*
 * Builds the patch that undoes another patch, and rewrites one patch to follow a concurrent one.
 * SheetReverse first makes sure that all three messages share one descriptor, then ReverseInternal
 * walks the field plan of that type and calls itself for nested messages. The values come from the
 * model; the delta decides only which properties absent from the model need clearing.
 * SheetTransform hands its whole work to CoverProperty.
 */
#include "collab/core/sheet/protoutil/reverse_sheet.h"

#include <string>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/protoutil/field_access.h"
#include "collab/core/base/protoutil/field_plan.h"
#include "collab/core/base/protoutil/transform.h"

namespace brevane::docs::core::sheet::protoutil {
namespace {

namespace custom = model::custom;
using core::protoutil::FieldPair;
using core::protoutil::FieldReader;
using core::protoutil::FieldWriter;
using google::protobuf::Message;
using Kind = FieldPair::Kind;

// Returns whether anything was written at this level or below. The result is gathered with |=,
// which evaluates its right side even when the flag is already true, so no nested message is
// skipped.
bool ReverseInternal(Message* reverse_message, const Message& model_message,
                     const Message& delta_message) {
  FieldWriter reverse(reverse_message);
  const FieldReader model(model_message);
  const FieldReader delta(delta_message);
  bool wrote = false;
  for (const FieldPair& pair :
       core::protoutil::FieldPlan(model_message.GetDescriptor(), delta_message.GetDescriptor())) {
    const auto& field = pair.target;
    switch (pair.kind) {
      case Kind::kList:
        // Lists and maps are written whether or not the delta touches them, and also when the
        // model's are empty. A type with such a field therefore makes the function return true for
        // two empty messages.
        if (field.op != nullptr) reverse.MutableOp<custom::ArrayOp>(field).set_op_type(custom::Set);
        reverse.AppendAll(pair, model);
        wrote = true;
        continue;
      case Kind::kMap:
        if (field.op != nullptr)
          reverse.MutableOp<custom::map::MapOp>(field).set_op_type(custom::map::Set);
        reverse.AppendAll(pair, model);
        wrote = true;
        continue;
      case Kind::kScalar:
      case Kind::kEnum:
      case Kind::kMessage:
        break;
    }
    const bool is_message = pair.kind == Kind::kMessage;
    if (model.Has(field)) {
      // Merging adds to a message, so a message comes back field by field, also one that the
      // delta clears: what the delta set inside it and the model lacks needs its tag.
      if (is_message) {
        wrote |=
            ReverseInternal(reverse.MutableChild(field), model.Child(field), delta.Child(field));
      } else {
        // Copied even where the delta leaves the property alone: with width 12 and hidden true in
        // the model, a delta of width 20 gives a reverse that holds both.
        reverse.CopyValue(pair, model);
        wrote = true;
      }
      continue;
    }
    // Absent from both sides, so there is nothing to undo. A delta that holds only the clear tag
    // ends here too.
    if (!delta.Has(field)) continue;
    if (field.tag != nullptr) {
      // With no width in the model and width 20 in the delta, the reverse is width_i: true.
      reverse.SetTag(field, true);
      wrote = true;
    } else if (is_message) {
      wrote |= ReverseInternal(reverse.MutableChild(field), model.Child(field), delta.Child(field));
    } else {
      reverse.CopyValue(pair, model);
      wrote = true;
    }
  }
  return wrote;
}

std::string MismatchText(const Message& model, std::string_view role, const Message& other) {
  return std::string("Tried to reverse messages of different types (model: ") +
         std::string(model.GetDescriptor()->full_name()) + ", " + std::string(role) + ": " +
         std::string(other.GetDescriptor()->full_name()) + ")";
}

}  // namespace

bool SheetReverse(Message* reverse, const Message& model, const Message& delta) {
  // Compares descriptor pointers, not names. It must come before the walk, which uses one field
  // description to read both messages.
  CHECK_NOT_FALSE(model.GetDescriptor() == delta.GetDescriptor(),
                  MismatchText(model, "delta", delta));
  CHECK_NOT_FALSE(model.GetDescriptor() == reverse->GetDescriptor(),
                  MismatchText(model, "target", *reverse));
  return ReverseInternal(reverse, model, delta);
}

void SheetTransform(Message* target, const Message& other, bool own_priority) {
  core::protoutil::CoverProperty(target, other, own_priority, {.replace_lists = true});
}

}  // namespace brevane::docs::core::sheet::protoutil
