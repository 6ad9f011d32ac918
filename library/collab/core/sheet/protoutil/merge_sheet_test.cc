/*
 * Runs SheetMerge on small patches written in protobuf text format and compares the target with
 * the message expected. A table row goes through Parse three times, for target, delta and expected
 * result, so a case is no more than three strings. A second test walks the row type by reflection
 * and sets one singular field at a time, so a field added to the type is covered without a new
 * case. There MergesAsCopy must agree with the kind of the field, and where it says yes the merge
 * into an empty row must equal the delta.
 */
#include "collab/core/sheet/protoutil/merge_sheet.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::protoutil {
namespace {

template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  // A malformed text fails the test and is printed, but the run goes on with whatever the message
  // then holds, so later failures of the same case may only follow from this one.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

template <typename Message>
void ExpectMerged(const std::string& target_text, const std::string& delta,
                  const std::string& merged) {
  Message target = Parse<Message>(target_text);
  SheetMerge(&target, Parse<Message>(delta));
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(target, Parse<Message>(merged)))
      << delta << " gives " << target.ShortDebugString();
}

TEST(SheetMerge, FollowsTheSheetRules) {
  struct Case {
    const char* target;
    const char* delta;
    const char* merged;
  };
  // The first case also shows a tag of the target going away: ht_i is set before the merge and
  // missing after it. In the third, the delta holds both a value and its tag, and the value wins.
  // In the last, a nested message is merged field by field, so b stays beside the new i.
  constexpr Case kRowCases[] = {
      {"ht {value: 12} hidden {value: true} ht_i: true", "ht {value: 20}",
       "ht {value: 20} hidden {value: true}"},
      {"hidden {value: true} ht {value: 12}", "hidden_i: true", "ht {value: 12}"},
      {"hidden {value: false}", "hidden {value: true} hidden_i: true", "hidden {value: true}"},
      // Lists are replaced whatever their operation says, also by an empty one.
      {"c {r {value: 'A1'}} c {r {value: 'B1'}}", "c {r {value: 'C1'}} c_op {op_type: Append}",
       "c {r {value: 'C1'}}"},
      {"c {r {value: 'A1'}}", "ht {value: 1}", "ht {value: 1}"},
      {"default_style {font {b {value: true}}}", "default_style {font {i {value: true}}}",
       "default_style {font {b {value: true} i {value: true}}}"},
  };
  for (const Case& c : kRowCases) ExpectMerged<model::CTRowSml>(c.target, c.delta, c.merged);

  // An enum has no wrapper whose presence could be tested, so 0 counts as not set. The first delta
  // leaves horizontal alone for that reason, and taking it back to 0 needs horizontal_i.
  constexpr Case kAlignmentCases[] = {
      {"horizontal: STHorizontalAlignment_center", "vertical: STVerticalAlignmentSml_top",
       "horizontal: STHorizontalAlignment_center vertical: STVerticalAlignmentSml_top"},
      {"horizontal: STHorizontalAlignment_center", "horizontal_i: true", ""},
      {"horizontal: STHorizontalAlignment_center",
       "horizontal: STHorizontalAlignment_left horizontal_i: true",
       "horizontal: STHorizontalAlignment_left"},
  };
  for (const Case& c : kAlignmentCases) {
    ExpectMerged<model::CTCellAlignment>(c.target, c.delta, c.merged);
  }
}

// Gives the value of a wrapper such as Int32Value something other than its default.
void SetWrapped(google::protobuf::Message& wrapper) {
  using google::protobuf::FieldDescriptor;
  // The descriptor is used without a null check, so the message passed must have a field named
  // value.
  const FieldDescriptor& field = *wrapper.GetDescriptor()->FindFieldByName("value");
  const google::protobuf::Reflection& reflection = *wrapper.GetReflection();
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL:
      return reflection.SetBool(&wrapper, &field, true);
    case FieldDescriptor::CPPTYPE_INT32:
      return reflection.SetInt32(&wrapper, &field, 7);
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return reflection.SetDouble(&wrapper, &field, 1.5);
    case FieldDescriptor::CPPTYPE_STRING:
      return reflection.SetString(&wrapper, &field, "1:4");
    default:
      // FAIL returns from the function, which gtest allows only where the return type is void. A
      // row property with a wrapper of another value type ends here and needs its own case above.
      FAIL() << wrapper.GetTypeName();
  }
}

// Each field of the row properties alone: a value merges into none as a copy, and is taken for
// one; a tag, a list operation or a message of its own is not, whatever the merge gives.
TEST(SheetMerge, TellsTheRowPatchesThatMergeAsCopies) {
  const google::protobuf::Descriptor& type = *model::CTRowSml::descriptor();
  for (int i = 0; i < type.field_count(); ++i) {
    const google::protobuf::FieldDescriptor& field = *type.field(i);
    // Reflection sets repeated fields by other calls; the list of cells is covered by the last
    // expectation instead.
    if (field.is_repeated()) continue;
    model::CTRowSml delta;
    const google::protobuf::Reflection& reflection = *delta.GetReflection();
    bool value = false;
    if (field.cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_BOOL) {
      reflection.SetBool(&delta, &field, true);
    } else {
      // MutableMessage makes the field present even if nothing is written into it. It is a fatal
      // usage error on a field that is no message, so this branch relies on the singular fields
      // being bools or messages.
      google::protobuf::Message& set = *reflection.MutableMessage(&delta, &field);
      // The package tells a wrapper of a plain value from a message of the model's own, which
      // stays empty here: its presence alone must make MergesAsCopy say no.
      value = set.GetDescriptor()->file()->package() == "google.protobuf";
      if (value) SetWrapped(set);
    }
    EXPECT_EQ(MergesAsCopy(delta), value) << field.name();
    if (!value) continue;
    model::CTRowSml merged;
    SheetMerge(&merged, delta);
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(merged, delta)) << field.name();
  }
  // A list without its operation is still a copy, because the merge replaces lists whole.
  EXPECT_TRUE(MergesAsCopy(Parse<model::CTRowSml>("r {value: 3} c {r {value: 'A3'}}")));
}

TEST(SheetMerge, RefusesMessagesOfTwoTypes) {
  model::CTRowSml row;
  EXPECT_THROW(SheetMerge(&row, model::CTCol()), google::protobuf::FatalException);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::protoutil
