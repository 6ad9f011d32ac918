// sheet_merge_probe: writes random merges of row, column, font and fill patches, one a line as
// {"target": ..., "delta": ..., "merged": ...} in JSON, so that merge_sheet_reference_test.py can
// merge them by its own rules and compare.

#include <google/protobuf/util/json_util.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "collab/core/sheet/mutation/testing/random_message.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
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

}  // namespace

int main() {
  brevane::docs::core::sheet::testing::RandomMessages random(133);
  WriteRandomMerges<model::CTRowSml>(random, 500);
  WriteRandomMerges<model::CTCol>(random, 500);
  WriteRandomMerges<model::CTFontSml>(random, 500);
  WriteRandomMerges<model::CTFillSml>(random, 500);
  return 0;
}
