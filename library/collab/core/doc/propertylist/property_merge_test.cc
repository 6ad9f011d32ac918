#include "collab/core/doc/propertylist/property_merge.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "collab/core/base/protoutil/field_plan.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using Kind = protoutil::FieldPair::Kind;

struct Listed {
  std::string kind;
  std::string name;
};

#define BREVANE_LIST_FIELD(kind, name) {#kind, #name},

// What the merge of FieldPlan calls each field, as the lists of property_merge.h name it.
std::vector<Listed> Planned(const Descriptor* type) {
  std::vector<Listed> fields;
  for (const protoutil::FieldPair& pair : protoutil::FieldPlan(type, type)) {
    std::string kind;
    switch (pair.kind) {
      case Kind::kMessage:
        kind = pair.target.tag != nullptr ? "MESSAGE" : "MESSAGE_UNTAGGED";
        break;
      case Kind::kScalar:
        kind = pair.target.value->real_containing_oneof() == nullptr && pair.target.tag != nullptr
                   ? "SCALAR"
                   : "unsupported scalar";
        break;
      case Kind::kEnum:
        kind = pair.target.value->real_containing_oneof() == nullptr && pair.target.tag != nullptr
                   ? "ENUM"
                   : "unsupported enum";
        break;
      case Kind::kList:
        kind = pair.target.value->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE &&
                       pair.target.op != nullptr && pair.target.tag == nullptr
                   ? "LIST"
                   : "unsupported list";
        break;
      case Kind::kMap:
        kind = "unsupported map";
        break;
    }
    fields.push_back({kind, pair.target.value->name()});
  }
  return fields;
}

void ExpectSameFields(const std::vector<Listed>& listed, const Descriptor* type) {
  // A comparison of the listed fields and their tags compares all the bytes.
  std::set<std::string> covered;
  for (const Listed& field : listed) {
    covered.insert(field.name);
    if (field.kind == "LIST") {
      covered.insert(field.name + "_op");
    } else if (field.kind != "MESSAGE_UNTAGGED") {
      covered.insert(field.name + "_i");
    }
  }
  for (int i = 0; i < type->field_count(); ++i) {
    EXPECT_TRUE(covered.contains(type->field(i)->name())) << type->field(i)->full_name();
  }
  const std::vector<Listed> planned = Planned(type);
  ASSERT_EQ(listed.size(), planned.size()) << type->full_name();
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].name, planned[i].name) << type->full_name() << " field " << i;
    EXPECT_EQ(listed[i].kind, planned[i].kind) << type->full_name() << "." << planned[i].name;
  }
}

TEST(PropertyMergeTest, ListsEveryFieldOfTheTypes) {
#define BREVANE_EXPECT_FIELDS(Type) \
  ExpectSameFields({BREVANE_FIELDS_##Type(BREVANE_LIST_FIELD)}, model::Type::descriptor());
  BREVANE_MERGED_TYPES(BREVANE_EXPECT_FIELDS)
#undef BREVANE_EXPECT_FIELDS
}

// Sets a random choice of the fields of `message`, tags and list operations included, down to
// `depth` levels of messages.
void Fill(Message& message, std::mt19937& random, int depth, int percent = 25) {
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const Descriptor* type = message.GetDescriptor();
  const auto* reflection = message.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    const bool is_tag =
        field->name().ends_with("_i") && field->type() == FieldDescriptor::TYPE_BOOL;
    if (!chance(is_tag ? percent * 3 / 5 : percent)) continue;
    if (field->is_repeated()) {
      if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        if (depth > 0) Fill(*reflection->AddMessage(&message, field), random, depth - 1, percent);
      } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT32) {
        reflection->AddInt32(&message, field, static_cast<int>(random() % 5));
      }
      continue;
    }
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_MESSAGE:
        if (depth > 0) {
          Fill(*reflection->MutableMessage(&message, field), random, depth - 1, percent);
        }
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        reflection->SetBool(&message, field, chance(70));
        break;
      case FieldDescriptor::CPPTYPE_ENUM:
        reflection->SetEnumValue(
            &message, field,
            field->enum_type()->value(random() % field->enum_type()->value_count())->number());
        break;
      case FieldDescriptor::CPPTYPE_STRING:
        reflection->SetString(&message, field,
                              chance(50) ? "" : "s" + std::to_string(random() % 3));
        break;
      case FieldDescriptor::CPPTYPE_INT32:
        reflection->SetInt32(&message, field, static_cast<int>(random() % 5));
        break;
      case FieldDescriptor::CPPTYPE_DOUBLE:
        reflection->SetDouble(&message, field,
                              chance(20) ? -0.0 : static_cast<double>(random() % 5));
        break;
      default:
        break;
    }
  }
}

// The merges written per type do exactly what the one by reflection does, failures included. The
// messages are deep enough to reach every type that has a merge of its own.
template <typename T>
void ExpectMergesAsReflection(uint32_t seed) {
  std::mt19937 random(seed);
  for (int round = 0; round < 500; ++round) {
    T target;
    T patch;
    Fill(target, random, 4);
    Fill(patch, random, 4);
    T by_reflection = target;
    T by_type = target;
    const ErrorRef expected = protoutil::Merge(&by_reflection, patch);
    const ErrorRef actual = MergePatch(&by_type, patch);
    ASSERT_EQ(expected.ok(), actual.ok()) << patch.ShortDebugString();
    ASSERT_EQ(by_type.ShortDebugString(), by_reflection.ShortDebugString())
        << "target " << target.ShortDebugString() << "\npatch " << patch.ShortDebugString();
  }
}

TEST(PropertyMergeTest, MergesAsReflection) {
  ExpectMergesAsReflection<model::CTRPrWml>(1);
  ExpectMergesAsReflection<model::CTPPr>(2);
  ExpectMergesAsReflection<model::CTTbl>(4);
  ExpectMergesAsReflection<model::CTTrPr>(5);
  ExpectMergesAsReflection<model::CTTcPr>(6);
}

// Dropping the companions of the types that settle it by their fields drops what the walk by
// reflection drops, from values that hold none, as most do, and from patches at every depth.
template <typename T>
void ExpectDropsAsReflection(uint32_t seed) {
  std::mt19937 random(seed);
  int unchanged = 0;
  for (int round = 0; round < 600; ++round) {
    T value;
    Fill(value, random, 4, round % 3 == 0 ? 25 : round % 3 == 1 ? 6 : 2);
    T by_reflection = value;
    T by_type = value;
    protoutil::DropCompanions(&by_reflection);
    DropValueCompanions(&by_type);
    ASSERT_EQ(by_type.SerializeAsString(), by_reflection.SerializeAsString())
        << value.ShortDebugString();
    unchanged += by_reflection.SerializeAsString() == value.SerializeAsString();
  }
  EXPECT_GT(unchanged, 60);
  EXPECT_LT(unchanged, 540);
}

TEST(PropertyMergeTest, DropsCompanionsAsReflection) {
  ExpectDropsAsReflection<model::CTRPrWml>(7);
  ExpectDropsAsReflection<model::CTPPr>(8);
  ExpectDropsAsReflection<model::CTTbl>(9);
  ExpectDropsAsReflection<model::CTTrPr>(10);
  ExpectDropsAsReflection<model::CTTcPr>(11);
}

// Gives `message`, or the run's bold, a field that its type does not know, as a newer peer may.
void AddUnknownField(model::CTRPrWml& message, std::mt19937& random) {
  Message& holder = random() % 2 == 0 ? static_cast<Message&>(message) : *message.mutable_b();
  holder.GetReflection()->MutableUnknownFields(&holder)->AddVarint(9999, random() % 2);
}

// Run properties compare as their bytes do, also when most of them are alike, and when either
// holds fields that its type does not know.
TEST(PropertyMergeTest, ComparesAsBytes) {
  std::mt19937 random(3);
  int equal = 0;
  for (int round = 0; round < 2000; ++round) {
    model::CTRPrWml a;
    Fill(a, random, 4);
    if (random() % 8 == 0) AddUnknownField(a, random);
    model::CTRPrWml b = a;
    if (random() % 2 == 0) {
      model::CTRPrWml change;
      Fill(change, random, 3, 2);
      b.MergeFrom(change);
    }
    if (random() % 8 == 0) AddUnknownField(b, random);
    const bool same_bytes = a.SerializeAsString() == b.SerializeAsString();
    equal += same_bytes;
    ASSERT_EQ(SameRunProperties(a, b), same_bytes)
        << "a " << a.ShortDebugString() << "\nb " << b.ShortDebugString();
  }
  EXPECT_GT(equal, 500);
  EXPECT_LT(equal, 1500);
}

}  // namespace
}  // namespace brevane::docs::core::doc::propertylist
