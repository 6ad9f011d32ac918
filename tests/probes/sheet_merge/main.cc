// sheet_merge_probe: writes random merges of row, column, font and fill patches, one a line as
// {"target": ..., "delta": ..., "merged": ...} in JSON, so that merge_sheet_reference_test.py can
// merge them by its own rules and compare.
//
// `sheet_merge_probe reverse` writes {"model": ..., "delta": ..., "reverse": ...}: a model without
// tags, a patch and the reverse of the patch over the model. `sheet_merge_probe transform` writes
// {"state": ..., "a": ..., "b": ..., "a_after_b": ..., "b_after_a": ...}: two patches of one
// state and each rewritten against the other, `a` with priority; and first a line {"bare": [...]}
// of the fields that are bare numbers, bools or strings with a clear tag, by message type.
// reverse_sheet_reference_test.py judges both.

#include <google/protobuf/util/json_util.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "collab/core/sheet/mutation/testing/random_message.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
#include "collab/core/sheet/protoutil/reverse_sheet.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace {

namespace model = brevane::docs::model;

std::string Json(const google::protobuf::Message& message) {
  std::string json;
  google::protobuf::util::JsonPrintOptions options;
  options.preserve_proto_field_names = true;
  if (!google::protobuf::util::MessageToJsonString(message, &json, options).ok()) std::abort();
  return json;
}

template <typename Message>
void WriteRandomMerges(brevane::docs::core::sheet::testing::RandomMessages& random, int count) {
  for (int i = 0; i < count; ++i) {
    Message target;
    Message delta;
    random.Fill(&target, 2);
    random.Fill(&delta, 2);
    const std::string before = Json(target);
    brevane::docs::core::sheet::protoutil::SheetMerge(&target, delta);
    std::cout << R"({"target":)" << before << R"(,"delta":)" << Json(delta) << R"(,"merged":)"
              << Json(target) << "}\n";
  }
}

namespace protoutil = brevane::docs::core::sheet::protoutil;

// A random message as a state: merged into an empty one, so that it holds no tags.
template <typename Message>
Message RandomState(brevane::docs::core::sheet::testing::RandomMessages& random) {
  Message filled;
  random.Fill(&filled, 2);
  Message state;
  protoutil::SheetMerge(&state, filled);
  return state;
}

template <typename Message>
void WriteRandomReverses(brevane::docs::core::sheet::testing::RandomMessages& random, int count) {
  for (int i = 0; i < count; ++i) {
    const Message model = RandomState<Message>(random);
    Message delta;
    random.Fill(&delta, 2);
    Message reverse;
    (void)protoutil::SheetReverse(&reverse, model, delta);
    std::cout << R"({"model":)" << Json(model) << R"(,"delta":)" << Json(delta) << R"(,"reverse":)"
              << Json(reverse) << "}\n";
  }
}

template <typename Message>
void WriteRandomTransforms(brevane::docs::core::sheet::testing::RandomMessages& random, int count) {
  for (int i = 0; i < count; ++i) {
    const Message state = RandomState<Message>(random);
    Message a;
    Message b;
    random.Fill(&a, 2);
    random.Fill(&b, 2);
    Message a_after_b = a;
    protoutil::SheetTransform(&a_after_b, b, true);
    Message b_after_a = b;
    protoutil::SheetTransform(&b_after_a, a, false);
    std::cout << R"({"state":)" << Json(state) << R"(,"a":)" << Json(a) << R"(,"b":)" << Json(b)
              << R"(,"a_after_b":)" << Json(a_after_b) << R"(,"b_after_a":)" << Json(b_after_a)
              << "}\n";
  }
}

// The names of the fields, in every message type reachable from `type`, that are a bare number,
// bool or string with a clear tag beside them.
void CollectBareTagged(const google::protobuf::Descriptor* type,
                       std::set<const google::protobuf::Descriptor*>& seen,
                       std::set<std::string>& names) {
  if (!seen.insert(type).second) return;
  for (int i = 0; i < type->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* field = type->field(i);
    if (field->message_type() != nullptr) {
      CollectBareTagged(field->message_type(), seen, names);
    } else if (!field->is_repeated() && field->cpp_type() != field->CPPTYPE_ENUM &&
               type->FindFieldByName(std::string(field->name()) + "_i") != nullptr) {
      names.insert(std::string(field->name()));
    }
  }
}

template <typename... Messages>
void WriteBareTagged() {
  std::set<const google::protobuf::Descriptor*> seen;
  std::set<std::string> names;
  (CollectBareTagged(Messages::descriptor(), seen, names), ...);
  std::cout << R"({"bare":[)";
  std::string_view comma;
  for (const std::string& name : names) {
    std::cout << comma << '"' << name << '"';
    comma = ",";
  }
  std::cout << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  brevane::docs::core::sheet::testing::RandomMessages random(133);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "reverse") {
    WriteRandomReverses<model::CTRowSml>(random, 500);
    WriteRandomReverses<model::CTCol>(random, 500);
    WriteRandomReverses<model::CTFontSml>(random, 500);
    WriteRandomReverses<model::CTFillSml>(random, 500);
    WriteRandomReverses<model::CTBorderSml>(random, 500);
    return 0;
  }
  if (mode == "transform") {
    WriteBareTagged<model::CTRowSml, model::CTCol, model::CTFontSml, model::CTFillSml,
                    model::CTBorderSml>();
    WriteRandomTransforms<model::CTRowSml>(random, 500);
    WriteRandomTransforms<model::CTCol>(random, 500);
    WriteRandomTransforms<model::CTFontSml>(random, 500);
    WriteRandomTransforms<model::CTFillSml>(random, 500);
    WriteRandomTransforms<model::CTBorderSml>(random, 500);
    return 0;
  }
  WriteRandomMerges<model::CTRowSml>(random, 500);
  WriteRandomMerges<model::CTCol>(random, 500);
  WriteRandomMerges<model::CTFontSml>(random, 500);
  WriteRandomMerges<model::CTFillSml>(random, 500);
  return 0;
}
