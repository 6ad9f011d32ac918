#include "collab/ooxml/pb/package_files.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "collab/ooxml/pb/schema_texts.h"

namespace brevane::docs::model {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Two threads that look types up by name at once, one from either end, each register files that
// the other has not reached: first here, before another test of the program has registered them.
TEST(PackageFilesTest, LookupsFromTwoThreadsAtOnceFindEveryType) {
  const auto types = MirrorTypes();
  const auto look_up = [&](size_t index) {
    return FindMirrorMessage(types[index].name) != nullptr ||
           FindMirrorEnum(types[index].name) != nullptr;
  };
  size_t found_forward = 0;
  size_t found_backward = 0;
  std::thread forward([&] {
    for (size_t index = 0; index < types.size(); ++index) found_forward += look_up(index);
  });
  for (size_t index = types.size(); index-- > 0;) found_backward += look_up(index);
  forward.join();
  EXPECT_EQ(found_forward, types.size());
  EXPECT_EQ(found_backward, types.size());
}

TEST(PackageFilesTest, FindsEachTypeByNameAndNothingElse) {
  const Descriptor* run_properties = FindMirrorMessage("CTRPrWml");
  ASSERT_NE(run_properties, nullptr);
  EXPECT_EQ(run_properties->full_name(), "brevane.docs.model.CTRPrWml");
  ASSERT_NE(FindMirrorEnum("STJcWml"), nullptr);
  EXPECT_EQ(FindMirrorEnum("STJcWml")->full_name(), "brevane.docs.model.STJcWml");
  for (const char* name : {"", "CTRPr", "CTRPrWmlX", "zzz", "STJcWml.Entry"}) {
    EXPECT_EQ(FindMirrorMessage(name), nullptr) << name;
  }
  EXPECT_EQ(FindMirrorEnum("CTRPrWml"), nullptr);
  EXPECT_EQ(FindMirrorMessage("STJcWml"), nullptr);
}

// The graph says of each message what its descriptor says, and each name finds its own type.
TEST(PackageFilesTest, TypeGraphMatchesTheDescriptors) {
  const auto types = MirrorTypes();
  ASSERT_GT(types.size(), 2000u);
  for (size_t index = 0; index < types.size(); ++index) {
    const MirrorType& type = types[index];
    EXPECT_EQ(FindMirrorType(type.name), index) << type.name;
    const Descriptor* message = FindMirrorMessage(type.name);
    if (message == nullptr) {
      EXPECT_NE(FindMirrorEnum(type.name), nullptr) << type.name;
      EXPECT_EQ(type.field_count, 0) << type.name;
      continue;
    }
    std::vector<std::pair<int, std::string>> expected, listed;
    for (int i = 0; i < message->field_count(); ++i) {
      const FieldDescriptor* field = message->field(i);
      const Descriptor* field_type = field->message_type();
      if (field_type != nullptr && field->is_map()) {
        field_type = field_type->map_value()->message_type();
      }
      // Leaves out scalars and the types of other packages.
      if (field_type == nullptr ||
          field_type->full_name() !=
              std::string(ooxml::rio::kTypeNamespacePrefix).append(field_type->name())) {
        continue;
      }
      expected.emplace_back(field->number(), field_type->name());
    }
    for (const MirrorField& field : MirrorFields(type)) {
      listed.emplace_back(field.number, std::string(types[field.type].name));
    }
    EXPECT_EQ(listed, expected) << type.name;
  }
}

}  // namespace
}  // namespace brevane::docs::model
