#include "collab/ooxml/rio/types/field_slot.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collab/ooxml/pb/nested.pb.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/pb/wml.pb.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;

// Sets the field: a new sub-message, an item, or a value other than the default.
void Fill(Message& message, const FieldDescriptor& field) {
  const Reflection& reflection = *message.GetReflection();
  if (field.is_repeated()) {
    if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      reflection.AddMessage(&message, &field);
    } else if (field.cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
      reflection.AddString(&message, &field, "x");
    }
    return;
  }
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE:
      reflection.MutableMessage(&message, &field);
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      reflection.SetBool(&message, &field, true);
      break;
    case FieldDescriptor::CPPTYPE_STRING:
      reflection.SetString(&message, &field, "x");
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      reflection.SetEnumValue(&message, &field, 1);
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      reflection.SetDouble(&message, &field, 1);
      break;
    case FieldDescriptor::CPPTYPE_INT32:
      reflection.SetInt32(&message, &field, -1);
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      reflection.SetUInt32(&message, &field, 1u << 31);
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      reflection.SetInt64(&message, &field, int64_t{1} << 40);
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      reflection.SetUInt64(&message, &field, 1);
      break;
    default:
      break;
  }
}

// A new message of the type of `prototype`, on `arena` when there is one, which then owns it.
std::unique_ptr<Message, void (*)(Message*)> NewOf(const Message& prototype,
                                                   google::protobuf::Arena* arena) {
  return {prototype.New(arena), [](Message* message) {
            if (message->GetArena() == nullptr) delete message;
          }};
}

// For every field of `prototype`'s type, alone and among all others, the slot answers as
// reflection does, and finds the same messages: unset, set, and cleared again, and in a message
// parsed from the one with every field set. So does a row of the slots, read at a glance, for a
// message of the class whose places it learnt. The messages lie on `arena` when there is one.
void ExpectReflectionsAnswers(const Message& prototype, google::protobuf::Arena* arena = nullptr) {
  const Descriptor& type = *prototype.GetDescriptor();
  std::vector<FieldSlot> slots(static_cast<size_t>(type.field_count()));
  const SlotRow row(slots.size());
  const auto expect_same = [&](const Message& message) {
    const Reflection& reflection = *message.GetReflection();
    for (int i = 0; i < type.field_count(); ++i) {
      const FieldDescriptor& field = *type.field(i);
      SCOPED_TRACE(field.full_name());
      const bool held = field.is_repeated() ? reflection.FieldSize(message, &field) > 0
                                            : reflection.HasField(message, &field);
      const FieldSlot& slot = slots[static_cast<size_t>(i)];
      EXPECT_EQ(slot.IsPresent(message, reflection, field), held);
      const size_t index = static_cast<size_t>(i);
      const int32_t entry = row.entry(index) == SlotRow::kUnknown ? row.Learn(index, &slot, &field)
                                                                  : row.entry(index);
      EXPECT_EQ(row.entry(index), entry);
      EXPECT_NE(entry, SlotRow::kUnknown);
      EXPECT_NE(entry, SlotRow::kWalked);
      if (entry >= 0 && row.reflection() == &reflection) {
        EXPECT_EQ(FieldSlot::IsEmptyAt(message, entry), !held);
      }
      if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
      if (!field.is_repeated()) {
        EXPECT_EQ(slot.Item(message, reflection, field, -1),
                  held ? &reflection.GetMessage(message, &field) : nullptr);
        continue;
      }
      for (int index = -1; index <= reflection.FieldSize(message, &field); ++index) {
        const bool inside = index >= 0 && index < reflection.FieldSize(message, &field);
        EXPECT_EQ(slot.Item(message, reflection, field, index),
                  inside ? &reflection.GetRepeatedMessage(message, &field, index) : nullptr);
      }
    }
  };
  const auto all = NewOf(prototype, arena);
  for (int i = 0; i < type.field_count(); ++i) {
    const auto one = NewOf(prototype, arena);
    expect_same(*one);
    Fill(*one, *type.field(i));
    expect_same(*one);
    one->GetReflection()->ClearField(one.get(), type.field(i));
    expect_same(*one);
    // A text set long, then empty: its own text stays, and is empty.
    const FieldDescriptor& field = *type.field(i);
    if (field.cpp_type() == FieldDescriptor::CPPTYPE_STRING && !field.is_repeated()) {
      one->GetReflection()->SetString(one.get(), &field, std::string(100, 'y'));
      expect_same(*one);
      one->GetReflection()->SetString(one.get(), &field, "");
      expect_same(*one);
    }
    Fill(*all, *type.field(i));
    Fill(*all, *type.field(i));
  }
  expect_same(*all);
  const auto parsed = NewOf(prototype, arena);
  ASSERT_TRUE(parsed->ParsePartialFromString(all->SerializePartialAsString()));
  expect_same(*parsed);
  all->Clear();
  expect_same(*all);
  expect_same(prototype);
  // The places that a row learns are those of the generated class, whatever class it read.
  if (row.reflection()) {
    EXPECT_EQ(row.reflection(),
              MessageFactory::generated_factory()->GetPrototype(&type)->GetReflection());
  }
}

TEST(SlotRowTest, LearnsAnOwnerWithoutAFieldAsWalked) {
  const SlotRow row(2);
  EXPECT_EQ(row.entry(0), SlotRow::kUnknown);
  EXPECT_EQ(row.Learn(0, nullptr, nullptr), SlotRow::kWalked);
  EXPECT_EQ(row.entry(0), SlotRow::kWalked);
  EXPECT_EQ(row.entry(1), SlotRow::kUnknown);
  EXPECT_EQ(row.reflection(), nullptr);
}

// A row made on first use is the same row on every use, and moves with its owner.
TEST(SlotRowTest, LazyRowIsMadeOnce) {
  const auto make = [] { return std::make_unique<SlotRow>(3); };
  LazyRow<SlotRow> lazy;
  const SlotRow& row = lazy.Get(make);
  EXPECT_EQ(&lazy.Get(make), &row);
  LazyRow<SlotRow> moved(std::move(lazy));
  EXPECT_EQ(&moved.Get(make), &row);
}

TEST(FieldSlotTest, AnswersAsReflectionDoes) {
  ExpectReflectionsAnswers(model::CTRPrWml::default_instance());
  ExpectReflectionsAnswers(model::CTP::default_instance());
  ExpectReflectionsAnswers(model::EGPContent::default_instance());
  // Members of a oneof, and a message that is not of the generated class.
  ExpectReflectionsAnswers(google::protobuf::Value::default_instance());
  google::protobuf::DynamicMessageFactory factory;
  ExpectReflectionsAnswers(*factory.GetPrototype(model::CTRWml::descriptor()));
}

// Every message type of the schemas of documents, workbooks and presentations and of the files
// they build on, with each kind and layout of field that they hold, on the heap and on an arena.
TEST(FieldSlotTest, AnswersAsReflectionDoesForEveryTypeOfTheSchemas) {
  std::vector<const google::protobuf::FileDescriptor*> files = {
      model::CTCommentWml::descriptor()->file(),
      model::CTGraphicalObjectFrameDmlXdr::descriptor()->file(),
      model::CTGraphicalObjectFramePml::descriptor()->file()};
  std::set<const google::protobuf::FileDescriptor*> seen(files.begin(), files.end());
  std::vector<const Descriptor*> types;
  for (size_t i = 0; i < files.size(); ++i) {
    for (int d = 0; d < files[i]->dependency_count(); ++d) {
      if (seen.insert(files[i]->dependency(d)).second) files.push_back(files[i]->dependency(d));
    }
    for (int t = 0; t < files[i]->message_type_count(); ++t)
      types.push_back(files[i]->message_type(t));
  }
  for (size_t i = 0; i < types.size(); ++i) {
    for (int n = 0; n < types[i]->nested_type_count(); ++n)
      types.push_back(types[i]->nested_type(n));
  }
  ASSERT_GT(types.size(), 100u);
  google::protobuf::Arena arena;
  for (const Descriptor* type : types) {
    if (type->options().map_entry()) continue;
    SCOPED_TRACE(type->full_name());
    const Message* prototype = MessageFactory::generated_factory()->GetPrototype(type);
    ASSERT_NE(prototype, nullptr);
    ExpectReflectionsAnswers(*prototype);
    ExpectReflectionsAnswers(*prototype, &arena);
    if (testing::Test::HasFailure()) break;
  }
}

TEST(FieldSlotTest, ServesAMessageOfTheProbedClassOnly) {
  const FieldDescriptor& field = *model::CTRWml::descriptor()->FindFieldByName("r_pr");
  FieldSlot slot;
  google::protobuf::DynamicMessageFactory factory;
  const std::unique_ptr<Message> dynamic(factory.GetPrototype(model::CTRWml::descriptor())->New());
  dynamic->GetReflection()->MutableMessage(dynamic.get(), &field);
  EXPECT_TRUE(slot.IsPresent(*dynamic, *dynamic->GetReflection(), field));
  model::CTRWml generated;
  EXPECT_FALSE(slot.IsPresent(generated, *generated.GetReflection(), field));
  generated.mutable_r_pr();
  EXPECT_TRUE(slot.IsPresent(generated, *generated.GetReflection(), field));
  EXPECT_TRUE(slot.IsPresent(*dynamic, *dynamic->GetReflection(), field));
  // And the reflection of an item is that of the item's own class.
  const Message& dynamic_item = dynamic->GetReflection()->GetMessage(*dynamic, &field);
  EXPECT_EQ(&slot.ReflectionOf(generated.r_pr(), field), generated.r_pr().GetReflection());
  EXPECT_EQ(&slot.ReflectionOf(dynamic_item, field), dynamic_item.GetReflection());
  EXPECT_EQ(&slot.ReflectionOf(generated, field), generated.GetReflection());
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
