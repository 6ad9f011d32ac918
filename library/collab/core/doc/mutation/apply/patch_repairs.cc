// The repairs of property changes that the package could not write as they are sent: a drawing's
// patch that would give its fallback's shapes twice, and run properties over marks that the
// package writes in no run.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/ooxml/custompb/array_op.pb.h"

namespace brevane::docs::core::doc {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Makes each list of `patch` that would be added to a list `held` has already, as a patch's list
// is where it does not say otherwise, take the place of that list; in the messages that both set
// too. Says whether it changed any.
bool ReplaceHeldLists(Message& patch, const Message& held) {
  const auto* reflection = patch.GetReflection();
  const auto* held_reflection = held.GetReflection();
  const auto* descriptor = patch.GetDescriptor();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(patch, &fields);
  bool changed = false;
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || field->is_map()) continue;
    if (!field->is_repeated()) {
      if (!held_reflection->HasField(held, field)) continue;
      changed |= ReplaceHeldLists(*reflection->MutableMessage(&patch, field),
                                  held_reflection->GetMessage(held, field));
      continue;
    }
    const FieldDescriptor* op = descriptor->FindFieldByName(field->name() + "_op");
    if (op == nullptr || op->is_repeated() || reflection->HasField(patch, op) ||
        held_reflection->FieldSize(held, field) == 0) {
      continue;
    }
    auto* list_op = dynamic_cast<model::custom::ArrayOp*>(reflection->MutableMessage(&patch, op));
    if (list_op == nullptr) continue;
    list_op->set_op_type(model::custom::Set);
    changed = true;
  }
  return changed;
}

// Whether the package writes the mark `unit` in no run: a section's or a story's break, or a mark
// of a header, footer, note, comment or text box.
bool WrittenInNoRun(char16_t unit) {
  return unit == PlaceHolder::kSectionBreak || unit == PlaceHolder::kStoryBreak ||
         unit == PlaceHolder::kSubStoryBegin || unit == PlaceHolder::kSubStoryEnd;
}

// Whether `properties` hold more than the place-holder's mark of a plain run, which the package
// reads back for the marks that it writes in no run.
bool HoldsRunProperties(const model::CTRPrWml& properties) {
  if (!properties.is_placeholder()) return properties.ByteSizeLong() != 0;
  model::CTRPrWml rest = properties;
  rest.clear_is_placeholder();
  return rest.ByteSizeLong() != 0;
}

// The marks among the text that `insert` types that the package writes in no run: each takes the
// run of the text where it is typed, as typed text does.
std::vector<int64_t> TypedMarksInNoRun(const InsertTextMutation& insert) {
  const std::u16string& text = insert.Text();
  std::vector<int64_t> marks;
  for (size_t i = 0; i < text.size(); ++i) {
    if (WrittenInNoRun(text[i])) marks.push_back(insert.Index() + static_cast<int64_t>(i));
  }
  return marks;
}

}  // namespace

std::vector<int64_t> MarksInNoRun(const Document& document, const DocMutation& mutation) {
  if (mutation.kind() == MutationType::kInsertText) {
    return TypedMarksInNoRun(static_cast<const InsertTextMutation&>(mutation));
  }
  if (mutation.kind() != MutationType::kModifyProperty) return {};
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (change.modify_type() != mutation::pb::run) return {};
  const int64_t start = std::max<int64_t>(change.start_idx(), 0);
  const int64_t end = std::min<int64_t>(change.end_idx(), document.length());
  if (start >= end) return {};
  const std::u16string text = document.SubText(start, end - start);
  std::vector<int64_t> marks;
  for (size_t i = 0; i < text.size(); ++i) {
    if (WrittenInNoRun(text[i])) marks.push_back(start + static_cast<int64_t>(i));
  }
  return marks;
}

std::string MakeMarkRunsPlain(Document& document, const std::vector<int64_t>& marks) {
  model::CTRPrWml plain;
  plain.set_is_placeholder(true);
  size_t changed = 0;
  int64_t first = -1;
  for (const int64_t at : marks) {
    const auto run = document.runs().FindCeiling(at + 1);
    if (run && !HoldsRunProperties(run.value())) continue;
    std::ignore = document.SetRunProperty(at, 1, model::CTRPrWml(plain), ModifyRunMode::kCover);
    if (changed++ == 0) first = at;
  }
  if (changed == 0) return {};
  if (changed == 1) {
    return Format(
        "the run properties sent onto the mark at {} that the package writes in no run (breaks "
        "of sections and stories, marks of headers, footers, notes, comments and text boxes) are "
        "dropped",
        first);
  }
  return Format(
      "the run properties sent onto {} marks that the package writes in no run, the first at {} "
      "(breaks of sections and stories, marks of headers, footers, notes, comments and text "
      "boxes), are dropped",
      changed, first);
}

std::string ReplaceFallbackLists(const Document& document, DocMutation& mutation) {
  if (mutation.kind() != MutationType::kModifyProperty) return {};
  auto& change = static_cast<ModifyPropertyMutation&>(mutation);
  if (change.modify_type() != mutation::pb::drawing ||
      change.modify_mode() == mutation::pb::insert || change.drawing_property() == nullptr ||
      !change.drawing_property()->has_fallback()) {
    return {};
  }
  const model::CTDrawingWml* held = document.drawings().Find(change.end_idx());
  if (held == nullptr || !held->has_fallback()) return {};
  model::CTDrawingWml patch = *change.drawing_property();
  if (!ReplaceHeldLists(*patch.mutable_fallback(), held->fallback())) return {};
  change.set_drawing_property(std::move(patch));
  return Format(
      "the shapes of the fallback sent with the drawing at {} take the place of those it held: "
      "added to them, as a patch's lists are, they would stand twice for the readers of the "
      "fallback",
      change.end_idx() - 1);
}

}  // namespace brevane::docs::core::doc
