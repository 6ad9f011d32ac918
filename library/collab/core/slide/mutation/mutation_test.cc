/*
 * Checks slide mutations from envelope to object and back, and pins the verdicts of their validity
 * checks, their info() texts and the payloads they write. The broadest test walks the type enum by
 * reflection, fills each payload with seeded random values, sends it through MutationFromData and
 * MutationToData, and compares the result with a copy adjusted by a table of expected changes. The
 * validity cases form one parameter list run by a single test body, each with a factory and an
 * expected outcome. The other tests build mutations by hand to hold single rules in place.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/slide/mutation/mutation_kinds.h"

namespace brevane::docs::core::slide {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// Fills every field of a payload below `type` and `version` with a random value that a mutation
// keeps as it is: numbers within 31 bits, texts of ASCII, enums by one of their values, each
// message present (a wrapper with a value), two entries in each list.
class PayloadFiller {
 public:
  // The seed alone decides the values, so a failing pair of kind and seed can be repeated.
  // std::mt19937 gives the same sequence everywhere, but the distribution used in Number may map
  // it differently in another standard library.
  explicit PayloadFiller(uint32_t seed) : random_(seed) {}

  // Walks the descriptor in declaration order and sets fields through reflection, so a field newly
  // added to a payload is tested without a change here. With `top_level` true the envelope-related
  // fields are left out; nested calls pass false, because a `type` inside a list entry is ordinary
  // data and has to be filled like the rest.
  void Fill(Message& message, bool top_level) {
    const auto* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
      const FieldDescriptor* field = descriptor->field(i);
      // These two stay at their defaults because a mutation may write them itself. Where a kind
      // does write its `type`, ExpectedChanges adds it to the expected payload.
      if (top_level && (field->name() == "type" || field->name() == "version")) continue;
      // Repeated fields have to be taken out before the switch, since the singular setters of
      // reflection abort on them. Two entries, rather than one, let the comparison notice a lost
      // entry or a changed order.
      if (field->is_repeated()) {
        for (int entry = 0; entry < 2; ++entry) AddValue(message, field);
        continue;
      }
      switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_MESSAGE:
          // MutableMessage marks the field as present even when nothing is then put into it, so
          // the comparison can also tell an empty message from a missing one.
          FillWrapperOrEmpty(*reflection->MutableMessage(&message, field));
          break;
        case FieldDescriptor::CPPTYPE_STRING:
          reflection->SetString(&message, field, Text());
          break;
        case FieldDescriptor::CPPTYPE_INT32:
          reflection->SetInt32(&message, field, Number());
          break;
        case FieldDescriptor::CPPTYPE_UINT32:
          // Number never exceeds 2147483647, so the unsigned field takes it unchanged, and a
          // mutation that holds it as a signed 32-bit value returns the same number.
          reflection->SetUInt32(&message, field, Number());
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          reflection->SetInt64(&message, field, Number());
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          // Dividing by a power of two keeps the fraction exact in a double: a draw of 5 gives
          // 0.625. The round trip can then be compared for equality, without a tolerance.
          reflection->SetDouble(&message, field, Number() / 8.0);
          break;
        case FieldDescriptor::CPPTYPE_BOOL:
          reflection->SetBool(&message, field, Number() % 2 == 0);
          break;
        // The draw picks a position in the enum and not a number, since enum numbers may have
        // gaps. With three values, a draw of 7 gives position 1, and the number declared there is
        // what gets stored.
        case FieldDescriptor::CPPTYPE_ENUM: {
          const auto* values = field->enum_type();
          reflection->SetEnumValue(&message, field,
                                   values->value(Number() % values->value_count())->number());
          break;
        }
        // Types without a case, such as float and uint64, keep their default, so the round trip
        // proves nothing about them. A payload that gains such a field needs a case here to be
        // covered.
        default:
          break;
      }
    }
  }

 private:
  // Draws from 0 to 2147483647, both ends included. Negative numbers are left out on purpose of
  // the callers: AddPageMutation, for one, drops a negative index from its payload, and the plain
  // comparison would then fail.
  int32_t Number() {
    return std::uniform_int_distribution<int32_t>(0, std::numeric_limits<int32_t>::max())(random_);
  }
  // Gives "id0" to "id999", so a text is never empty and never mistaken for an absent one. Two
  // fields may draw the same text, as nothing here makes them unique.
  std::string Text() { return "id" + std::to_string(Number() % 1000); }

  // A wrapper gets a value; another message stays empty, its own fields being copied whole.
  void FillWrapperOrEmpty(Message& message) {
    // The file name in the descriptor recognises all the standard wrapper types at once, without a
    // list of them. Their single `value` field is then filled by the same switch as any other
    // field.
    if (message.GetDescriptor()->file()->name() == "google/protobuf/wrappers.proto") {
      Fill(message, false);
    }
  }

  // Only lists of strings and of messages gain an entry; a list of numbers or enums stays empty.
  void AddValue(Message& message, const FieldDescriptor* field) {
    const auto* reflection = message.GetReflection();
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
      reflection->AddString(&message, field, Text());
    } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      // An entry is filled in full, unlike a singular message, because its fields are converted
      // one by one. Lists inside the entry are filled too, so an entry type that lists itself,
      // directly or through others, would recurse without end.
      Fill(*reflection->AddMessage(&message, field), false);
    }
  }

  std::mt19937 random_;
};

// Works by reflection so that one helper serves the four text payloads, which are unrelated
// generated classes. The message must have an enum field called `type`, as the looked-up
// descriptor is used without a null check.
void SetType(Message& message, int kind) {
  const auto* field = message.GetDescriptor()->FindFieldByName("type");
  message.GetReflection()->SetEnumValue(&message, field, kind);
}

// What a kind does to a payload beyond keeping it: the `type` it writes, the fields it drops or
// makes. Kinds without a row keep the payload as it is.
const std::map<mutation_pb::Type, std::function<void(Message&)>>& ExpectedChanges() {
  // Built on first use and never deleted, which keeps the table usable until the process ends,
  // whatever the order of static destruction. Each row casts the message to the class of its own
  // kind, so a row may only be applied to the payload found for the same type; the round-trip test
  // looks both up by one number.
  static const auto* changes = new std::map<mutation_pb::Type, std::function<void(Message&)>>{
      {mutation_pb::Type_set_presentation_properties,
       [](Message& message) {
         // The three flags ending in `_i` come back false whatever was drawn. The wrapped flag
         // comes back only when true: a drawn false is expected to be absent, while a drawn true
         // is kept with its wrapper. Running many seeds gives both outcomes a chance to occur.
         auto& data = static_cast<mutation_pb::SetPresentationPropertiesMutationData&>(message);
         data.set_default_text_style_i(false);
         data.set_show_special_pls_on_title_sld_i(false);
         data.set_first_slide_num_i(false);
         if (!data.show_special_pls_on_title_sld().value()) {
           data.clear_show_special_pls_on_title_sld();
         }
       }},
      {mutation_pb::Type_add_shape,
       [](Message& message) {
         // The filler leaves `type` alone, so the payload goes in with the default and is expected
         // to come back naming its kind.
         auto& data = static_cast<mutation_pb::AddShapeMutationData&>(message);
         data.set_type(mutation_pb::Type_add_shape);
       }},
      {mutation_pb::Type_set_shape_properties,
       [](Message& message) {
         // The filler leaves `shape_delta` present but empty, since it is no wrapper. The mutation
         // adds an empty `sp_pr` inside it, and the comparison would report that as a difference
         // without this row.
         static_cast<mutation_pb::SetShapePropertiesMutationData&>(message)
             .mutable_shape_delta()
             ->mutable_sp_pr();
       }},
      {mutation_pb::Type_update_resource_map,
       [](Message& message) {
         auto& data = static_cast<mutation_pb::UpdateResourceMapMutationData&>(message);
         // The filler sets every descriptor, but only the one matching the resource type survives.
         // If the drawn type is image, the other five are cleared; if it is the unknown type, all
         // six are. A new resource type with a descriptor of its own needs a line here.
         const auto kept = data.resource_type();
         if (kept != mutation_pb::ResourceType_image) data.clear_image_descriptor();
         if (kept != mutation_pb::ResourceType_video) data.clear_video_descriptor();
         if (kept != mutation_pb::ResourceType_audio) data.clear_audio_descriptor();
         if (kept != mutation_pb::ResourceType_model_3d) data.clear_model_3d_descriptor();
         if (kept != mutation_pb::ResourceType_ole) data.clear_ole_descriptor();
         if (kept != mutation_pb::ResourceType_font) data.clear_font_descriptor();
       }},
      {mutation_pb::Type_insert_text, [](Message& message) { SetType(message, 34); }},
      {mutation_pb::Type_delete_text, [](Message& message) { SetType(message, 35); }},
      {mutation_pb::Type_set_text_properties, [](Message& message) { SetType(message, 36); }},
      {mutation_pb::Type_set_text_data, [](Message& message) { SetType(message, 37); }},
  };
  return *changes;
}

// The field of the envelope that carries kind `type`, or null.
const FieldDescriptor* PayloadField(int type) {
  // Looks the field up by name because a type and its field need not share a number:
  // Type_set_sub_chart_properties is 40, while its field is 43. Cutting the five letters of
  // "Type_" from "Type_add_page" leaves the field name "add_page"; sizeof also counts the closing
  // zero, hence the minus one. Null comes back both for an unknown number and for a type with no
  // field of that name.
  const auto* envelope = mutation_pb::MutationData::descriptor();
  const auto* kinds = mutation_pb::Type_descriptor();
  const auto* value = kinds->FindValueByNumber(type);
  if (value == nullptr) return nullptr;
  return envelope->FindFieldByName(value->name().substr(sizeof("Type_") - 1));
}

// Takes each type that has a payload field through the round trip twenty times. A kind that loses
// or alters a field fails here unless ExpectedChanges describes the change.
TEST(MutationKinds, EveryKindSurvivesItsEnvelope) {
  const auto* kinds = mutation_pb::Type_descriptor();
  int covered = 0;
  for (int i = 0; i < kinds->value_count(); ++i) {
    const int type = kinds->value(i)->number();
    const FieldDescriptor* field = PayloadField(type);
    if (field == nullptr) continue;  // The empty kind and the SmartArt grouping have no payload.
    // Adds the name of the kind to every failure below, which would otherwise show only values.
    SCOPED_TRACE(kinds->value(i)->name());
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      mutation_pb::MutationData envelope;
      envelope.set_type(static_cast<mutation_pb::Type>(type));
      Message* payload = envelope.GetReflection()->MutableMessage(&envelope, field);
      // Each pair of kind and seed gets its own random sequence: seed 2 with type 7 starts from
      // 15845. Pairs cannot collide while type numbers stay below 7919.
      PayloadFiller(seed * 7919 + type).Fill(*payload, true);
      // The expectation must be copied out before the envelope is moved away below, because
      // `payload` points into that envelope. New() creates an object of the same concrete class,
      // which the static_cast in the table's rows depends on.
      std::unique_ptr<Message> expected(payload->New());
      expected->CopyFrom(*payload);
      if (auto change = ExpectedChanges().find(static_cast<mutation_pb::Type>(type));
          change != ExpectedChanges().end()) {
        change->second(*expected);
      }

      auto mutation = MutationFromData(std::move(envelope));
      // A failed conversion has to end the test at once, since the next lines dereference the
      // mutation.
      ASSERT_TRUE(mutation.ok()) << mutation.ToString();
      EXPECT_EQ((*mutation)->type(), type);
      // `back` below refers into this object, so it has to be a named local that lives until the
      // comparison is done.
      mutation_pb::MutationData written = MutationToData(**mutation);
      EXPECT_EQ(written.type(), type);
      const Message& back = written.GetReflection()->GetMessage(written, field);
      std::string difference;
      // The differencer counts an empty message and an absent one as different, so a change of
      // presence alone fails the test. The report lists the fields that differ, which matters as
      // the contents are random.
      MessageDifferencer differencer;
      differencer.ReportDifferencesToString(&difference);
      EXPECT_TRUE(differencer.Compare(*expected, back)) << difference;
      // Only the field of its type is written.
      std::vector<const FieldDescriptor*> set;
      written.GetReflection()->ListFields(written, &set);
      // The two are `type` and the payload field. A second payload, or any other field written to
      // the envelope, would raise the count.
      EXPECT_EQ(set.size(), 2u);
    }
    ++covered;
  }
  // Guards the silent `continue` above: a type renamed away from its field would merely be
  // skipped, and only this number would notice. Adding or removing a kind with a payload means
  // changing it.
  EXPECT_EQ(covered, 46);
}

TEST(MutationKinds, TwoKindsAreCarriedOffTheirNumbers) {
  // Keeps the enum number 40 apart from the field numbers 43 and 44. Field numbers are part of the
  // protobuf wire format, so renumbering them would make stored envelopes unreadable, and code
  // must not cast a field number to a type.
  mutation_pb::MutationData envelope = MutationToData(SetSubChartPropertiesMutation("p", "s", 0));
  EXPECT_EQ(envelope.type(), 40);
  EXPECT_TRUE(envelope.has_set_sub_chart_properties());
  EXPECT_EQ(mutation_pb::MutationData::kSetSubChartPropertiesFieldNumber, 43);
  EXPECT_EQ(mutation_pb::MutationData::kSetNotesSizeFieldNumber, 44);
}

TEST(MutationKinds, RefusesAnEnvelopeWithoutItsMutation) {
  // None of these envelopes carries a payload, whatever its type. The add_page case after the loop
  // shows that a known type does not help when its payload is missing.
  for (int type : {0, 43, 48, 1000}) {
    mutation_pb::MutationData envelope;
    envelope.set_type(static_cast<mutation_pb::Type>(type));
    EXPECT_EQ(MutationFromData(std::move(envelope)).code(), 13002) << type;
  }
  mutation_pb::MutationData without_payload;
  without_payload.set_type(mutation_pb::Type_add_page);
  EXPECT_EQ(MutationFromData(std::move(without_payload)).code(), 13002);
}

TEST(MutationKinds, AddressedIdsFollowTheLevel) {
  // A page being added is not an addressed page, even though the mutation holds its id, so the
  // answer is null. Removal does address the page but no shape, and a text insertion reaches down
  // to the shape.
  AddPageMutation add_page("p1", model::STPageType_slide, "t");
  EXPECT_EQ(AddressedPageId(add_page), nullptr);
  RemovePageMutation remove_page("p1", model::STPageType_slide, 0, "");
  EXPECT_EQ(*AddressedPageId(remove_page), "p1");
  EXPECT_EQ(AddressedShapeId(remove_page), nullptr);
  InsertTextMutation insert("p1", "s2", 0, u"a");
  EXPECT_EQ(*AddressedShapeId(insert), "s2");
}

// A kind's check, by its outcome: the code and, when refused, the message.
struct CheckCase {
  // Becomes part of the test's name, so it has to be unique in the list and made of letters and
  // digits.
  const char* name;
  // A factory instead of a finished mutation: construction then happens inside the running test,
  // where a failed parse is reported against the right case.
  std::function<std::shared_ptr<BaseSlideMutation>()> make;
  int code;
  std::string message;  // Empty: the mutation's info() text, after what is `wrong` where given.
  // Read only when `message` is empty and a refusal is expected. The expected text is then this
  // phrase, a comma and the info() text.
  const char* wrong = nullptr;
};

// Builds the mutation through its constructor from data, the route on which missing fields keep
// their protobuf defaults. The text is captured by value, as the factory runs long after the call
// that made it.
template <typename Class, typename Data>
std::function<std::shared_ptr<BaseSlideMutation>()> From(std::string text) {
  return [text] {
    Data data;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // lambda that returns one.
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
    return std::make_shared<Class>(data);
  };
}

// Builds the mutation through a constructor from values. The argument types are deduced, so null
// pointers must be passed typed: a null std::shared_ptr<SlideLayoutProperties> selects one
// SetPagePropertiesMutation overload, where a bare nullptr would fit several.
template <typename Class, typename... Args>
std::function<std::shared_ptr<BaseSlideMutation>()> Make(Args... args) {
  return [=] { return std::make_shared<Class>(args...); };
}

class MutationCheck : public testing::TestWithParam<CheckCase> {};

// For the case of a slide with index -1, the expected text becomes "a negative index, mutation
// info: type:3, page_id:s, ...", put together from `wrong` and the mutation's own info().
TEST_P(MutationCheck, RefusesWithItsText) {
  const CheckCase& check = GetParam();
  auto mutation = check.make();
  ErrorRef error = mutation->IsInvalid();
  EXPECT_EQ(error.code(), check.code);
  // An accepted mutation yields a null error, whose code reads as 0, so there is no message to
  // look at and the comparison below must not be reached.
  if (check.code == 0) return;
  std::string expected = check.message;
  if (expected.empty()) {
    expected =
        check.wrong == nullptr ? mutation->info() : Format("{}, {}", check.wrong, mutation->info());
  }
  EXPECT_EQ(error->message, expected);
}

using namespace mutation_pb;  // NOLINT: the payloads of the cases below.

// Code 0 means accepted and 13002 refused. Several neighbouring cases mark a boundary from both
// sides: inside a group an index of -1 is accepted as the end and -2 is refused, while a shape
// with no parent is accepted with -1 and refused with 0. The route of construction matters as
// well: an animation without a time node is refused when built from values and accepted when built
// from data. The closing lambda takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MutationCheck,
    testing::Values(
        CheckCase{"NotesPageNeedsNoIndex",
                  From<AddPageMutation, AddPageMutationData>(
                      "page_id: 'n' page_type: STPageType_notes shape_tree_id: 't' "
                      "notes_options {}"),
                  0, ""},
        CheckCase{"NotesPageNeedsItsSlide",
                  From<AddPageMutation, AddPageMutationData>(
                      "page_id: 'n' page_type: STPageType_notes shape_tree_id: 't'"),
                  13002, "", "a notes page of no slide"},
        CheckCase{"SlideNeedsAnIndex",
                  From<AddPageMutation, AddPageMutationData>(
                      "page_id: 's' page_type: STPageType_slide shape_tree_id: 't' "
                      "index { value: -1 } slide_options { layout_id: 'l' }"),
                  13002, "", "a negative index"},
        CheckCase{"AnUnknownPageKindNeedsNothing",
                  From<AddPageMutation, AddPageMutationData>(
                      "page_id: 's' page_type: 7 shape_tree_id: 't'"),
                  0, ""},
        CheckCase{
            "NotesPageIsRemovedWithoutIndex",
            Make<RemovePageMutation>(std::string("n"), model::STPageType_notes, -1, std::string()),
            0, ""},
        CheckCase{
            "SlideIsRemovedByIndex",
            Make<RemovePageMutation>(std::string("s"), model::STPageType_slide, -1, std::string()),
            13002, "", "a slide, master or layout of no index"},
        CheckCase{"LayoutWithoutProperties",
                  Make<SetPagePropertiesMutation>(std::string("l"), model::STPageType_slideLayout,
                                                  std::shared_ptr<PageProperties>(),
                                                  std::shared_ptr<SlideLayoutProperties>()),
                  13002,
                  "slide_layout_properties_ and page_properties_ are null, "
                  "SetPagePropertiesMutation info: type:6, page_id:l, page_type:3"},
        CheckCase{"SlideSizeWithoutSize", From<SetSlideSizeMutation, SetSlideSizeMutationData>(""),
                  13002, "[SetSlideSizeMutation]slide_size: nullptr"},
        CheckCase{"SlideSizeWithoutHeight",
                  From<SetSlideSizeMutation, SetSlideSizeMutationData>("size { cx { value: 5 } }"),
                  13002, "[SetSlideSizeMutation]slide_size(cx, cy): (5, 0)"},
        CheckCase{"BindWithoutSectionId", Make<BindSectionToSlideMutation>(std::string(), 0), 0,
                  ""},
        CheckCase{"BindBeforeTheFirstSlide", Make<BindSectionToSlideMutation>(std::string(), -1),
                  13002, ""},
        CheckCase{"MoveSubChartNamesDesIndex",
                  Make<MoveSubChartMutation>(std::string("p"), std::string("s"), 0, -1), 13002,
                  "a negative src_index or dest_index, mutation info: type:42, page_id:p, "
                  "shape_id:s, src_index:0, des_index:-1"},
        CheckCase{"ChartSpaceWithoutProperties",
                  From<SetChartSpacePropertiesMutation, SetChartSpacePropertiesMutationData>(
                      "page_id: 'p' shape_id: 's'"),
                  13002,
                  "chart_space_pr is nullptr, mutation info: type:38, page_id:p, shape_id:s"},
        CheckCase{"ChartSpaceClearingItsChart",
                  From<SetChartSpacePropertiesMutation, SetChartSpacePropertiesMutationData>(
                      "page_id: 'p' shape_id: 's' chart_space_pr { chart_i: true }"),
                  13002, "does not support chart_i, mutation info: type:38, page_id:p, shape_id:s"},
        CheckCase{"ShapeInTheTreeHasNoIndex",
                  Make<AddShapeMutation>(std::string("p"), std::string("s"), SHAPE_TYPE_SHAPE,
                                         std::string(), -1),
                  0, ""},
        CheckCase{"ShapeInTheTreeWithIndex",
                  Make<AddShapeMutation>(std::string("p"), std::string("s"), SHAPE_TYPE_SHAPE,
                                         std::string(), 0),
                  13002, "", "an index with no parent_id"},
        CheckCase{"ShapeAtTheEndOfAGroup",
                  Make<AddShapeMutation>(std::string("p"), std::string("s"), SHAPE_TYPE_SHAPE,
                                         std::string("g"), -1),
                  0, ""},
        CheckCase{"ShapeBeforeTheStartOfAGroup",
                  Make<AddShapeMutation>(std::string("p"), std::string("s"), SHAPE_TYPE_SHAPE,
                                         std::string("g"), -2),
                  13002, "", "index before the start"},
        CheckCase{"TableWithoutRows",
                  From<AddShapeMutation, AddShapeMutationData>(
                      "page_id: 'p' shape_id: 's' shape_type: "
                      "SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE table_options { col_count: 3 }"),
                  13002,
                  "row_count or col_count is invalid, info:AddShapeMutation: type:7, page_id:p, "
                  "shape_id:s, shape_type:5, parent_id:, index:-1, row_count:0, col_count:3"},
        CheckCase{
            "TableWithoutOptions",
            From<AddShapeMutation, AddShapeMutationData>("page_id: 'p' shape_id: 's' shape_type: "
                                                         "SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE"),
            13002,
            "table_options is absent, info:AddShapeMutation: type:7, page_id:p, "
            "shape_id:s, shape_type:5, parent_id:, index:-1"},
        CheckCase{"UngroupWithoutIndex",
                  From<UngroupMutation, UngroupMutationData>(
                      "page_id: 'p' group_shape_id: 'g' parent_id: 'r'"),
                  13002, "", "no page_id, group_shape_id, parent_id or index"},
        CheckCase{"MoveBesideAShape",
                  From<MoveShapeMutation, MoveShapeMutationData>(
                      "page_id: 'p' shape_id: 's' dest_shape_id: 't'"),
                  13002, "", "dest_shape_id names no place"},
        CheckCase{"MoveFromAPlaceToNone",
                  From<MoveShapeMutation, MoveShapeMutationData>(
                      "page_id: 'p' shape_id: 's' src_parent_id: 'g' dest_parent_id: 'g' "
                      "src_index { value: 1 }"),
                  13002, "", "a move by places names both parents and both indexes"},
        CheckCase{"TransformWithoutIds",
                  From<TransformShapeMutation, TransformShapeMutationData>(""), 0, ""},
        CheckCase{"TableRowsWithoutCount",
                  Make<InsertTableRowMutation>(std::string("p"), std::string("s"), int64_t{0},
                                               int64_t{0}),
                  13002, ""},
        CheckCase{"MergeOfOneCell",
                  From<MergeTableCellsMutation, MergeTableCellsMutationData>(
                      "page_id: 'p' shape_id: 's' range { start_row_index: 1 start_col_index: 1 "
                      "row_span: 1 col_span: 1 }"),
                  13002,
                  "single cell, info:mutation info: type:22, page_id:p, shape_id:s, row:1, col:1"},
        CheckCase{"MergeWithoutRange",
                  From<MergeTableCellsMutation, MergeTableCellsMutationData>(
                      "page_id: 'p' shape_id: 's'"),
                  13002, "invalid table_range, info:mutation info: type:22, page_id:p, shape_id:s"},
        CheckCase{"MergeWithoutShapeLooksNoFurther",
                  From<MergeTableCellsMutation, MergeTableCellsMutationData>("page_id: 'p'"), 13002,
                  ""},
        CheckCase{"UnmergeOfOneCell",
                  From<UnmergeTableCellsMutation, UnmergeTableCellsMutationData>(
                      "range { row_span: 1 col_span: 1 }"),
                  0, ""},
        CheckCase{"NegativeWidth",
                  From<SetTableColWidthsMutation, SetTableColWidthsMutationData>(
                      "page_id: 'p' shape_id: 's' widths { index: 0 width: 10 } "
                      "widths { index: 1 width: -1 }"),
                  13002,
                  "invalide width, info:mutation info: type:24, page_id:p, shape_id:s, "
                  "width:-1, index:1"},
        CheckCase{"NegativeZeroWidth",
                  From<SetTableColWidthsMutation, SetTableColWidthsMutationData>(
                      "page_id: 'p' shape_id: 's' widths { index: 0 width: -0.0 }"),
                  0, ""},
        CheckCase{"InsertionOfMalformedText",
                  From<InsertTextMutation, InsertTextMutationData>(
                      "page_id: 'p' shape_id: 's' text: '\\xff\\xfe'"),
                  13002,
                  "no text, mutation info: type:34, page_id:p, shape_id:s, index:0, row:0, col:0, "
                  "text:"},
        CheckCase{"DeletionBeyondThirtyOneBits",
                  From<DeleteTextMutation, DeleteTextMutationData>(
                      "page_id: 'p' shape_id: 's' index: 4294967295 count: 1"),
                  13002, "", "index past what a text can hold"},
        CheckCase{"RunPropertiesMissing",
                  From<SetTextPropertiesMutation, SetTextPropertiesMutationData>(
                      "page_id: 'p' shape_id: 's' count: 1 text_property_type: "
                      "TextPropertyType_RUN paragraph_properties {}"),
                  13002, ""},
        CheckCase{"UnknownPropertyTypeNeedsNoMessage",
                  From<SetTextPropertiesMutation, SetTextPropertiesMutationData>(
                      "page_id: 'p' shape_id: 's' count: 1 text_property_type: 7"),
                  0, ""},
        CheckCase{"ResourceWithoutId",
                  Make<UpdateResourceMapMutation>(std::string(), ResourceType_image,
                                                  std::string("a.png")),
                  13002, "UpdateResourceMapMutation id_ is empty"},
        CheckCase{"ResourceOfUnknownType",
                  Make<UpdateResourceMapMutation>(std::string("r1"), ResourceType_unknown,
                                                  std::string("a.png")),
                  13002, "UpdateResourceMapMutation unknown resource_type, type:0"},
        CheckCase{"ResourceWithAnotherDescriptor",
                  From<UpdateResourceMapMutation, UpdateResourceMapMutationData>(
                      "id: 'r' resource_type: ResourceType_video image_descriptor {}"),
                  13002, "UpdateResourceMapMutation descriptor not exist, type:2"},
        CheckCase{"ResourceOfALaterType",
                  From<UpdateResourceMapMutation, UpdateResourceMapMutationData>(
                      "id: 'r' resource_type: 9"),
                  0, ""},
        CheckCase{"ThemeWithoutId",
                  Make<AddThemeMutation>(std::string(), std::string("n"),
                                         std::shared_ptr<model::CTBaseStyles>()),
                  13002, "mutation info: type:31, theme_id:, theme_name:n"},
        CheckCase{
            "AnimationTimeNodeFromValues",
            Make<SetAnimationPropertiesMutation>(std::string("p"), std::string("s"),
                                                 std::string("t"), model::STTLTimeNodeType_mainSeq,
                                                 0, std::shared_ptr<model::EGTimeNodeChoice>()),
            13002,
            "mutation info: type:29, page_id:p, shape_id:s, trigger_id_:t, seq_type_:4, "
            "index:0, time_node_is_empty:true"},
        CheckCase{"AnimationTimeNodeFromData",
                  From<SetAnimationPropertiesMutation, SetAnimationPropertiesMutationData>(
                      "page_id: 'p' shape_id: 's' trigger_id: 't' seq_type: "
                      "STTLTimeNodeType_mainSeq"),
                  0, ""},
        CheckCase{"AnimationMoveWithoutSource",
                  Make<MoveAnimationMutation>(std::string("p"), std::string("s"), std::string(),
                                              std::string("t"), model::STTLTimeNodeType_mainSeq,
                                              model::STTLTimeNodeType_mainSeq, 0, 0),
                  13002, ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(MutationInfo, PrintsAbsentValuesAsTheirDefaults) {
  // No index was given, yet the text shows -1, so index:-1 in a log can mean an absent index. The
  // texts are compared character by character, down to the blank at the end.
  AddPageMutation page("p", model::STPageType_slide, "t");
  EXPECT_EQ(page.info(),
            "mutation info: type:3, page_id:p, page_type:1, index:-1, shape_tree:t, "
            "related_layout_id:, related_master_id:, slide_master_theme_id:, "
            "notes_master_theme_id:,notes_slide_id: ");
  SetPresentationPropertiesMutation presentation(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(presentation.info(),
            "[SetPresentationPropertiesMutation]:show_special_pls_on_title_sld_: 0,");
  // An absent SmartArt flag prints as false, the same as one given as false. Only the payload
  // tells the two apart.
  GroupMutation group("p", "g", {}, "", -1);
  EXPECT_EQ(group.info(),
            "GroupMutation: type:11, page_id:p, group_shape_id:g, shape_ids:, is_smart_art:false, "
            "parent_id:, index:-1");
  TransformShapeMutation transform("p", "s", "r", SHAPE_TYPE_SHAPE, nullptr, nullptr);
  EXPECT_EQ(transform.info(),
            "TransformShapeMutation: page_id:p, shape_id:s, parent_id:r, shape_type:1clear_xfrm_: "
            "false");
  // With no table cell given, row and col print as -1. The payload field is unsigned, so the same
  // -1 is written as 4294967295, which is 2^32 - 1; readers of the payload have to expect that
  // number for "no cell".
  InsertTextMutation insert("p1", "s2", 3, u"ab");
  EXPECT_EQ(insert.info(),
            "mutation info: type:34, page_id:p1, shape_id:s2, index:3, row:-1, col:-1, text:ab");
  EXPECT_EQ(insert.GenerateData()->row(), 4294967295u);
  // The descriptor is printed as JSON, and the path given to the constructor appears as its `src`.
  UpdateResourceMapMutation resource("r5", ResourceType_image, "media/a.png");
  EXPECT_EQ(resource.info(),
            "[UpdateResourceMapMutation]: resourceType:1, id:r5image_descriptor_:"
            "{\"src\":\"media/a.png\"}");
}

TEST(MutationPayload, WritesWhatTheKindKeeps) {
  // A move writes both parents, present or not.
  auto move = MovePageMutation(MovePageMutationData());
  EXPECT_TRUE(move.GenerateData()->has_src_parent_page_id());
  EXPECT_TRUE(move.GenerateData()->has_dest_parent_page_id());

  // A set-properties payload gets an empty message for each kind it lacks.
  SetPagePropertiesMutationData page;
  // The page type asks for slide properties, but the data holds only those of a notes master. The
  // check still passes, because the missing messages are filled in as empty ones and the check
  // asks only for presence.
  page.set_page_type(model::STPageType_slide);
  page.mutable_notes_master_properties();
  SetPagePropertiesMutation set_page(page);
  EXPECT_EQ(set_page.IsInvalid().code(), 0);
  EXPECT_TRUE(set_page.GenerateData()->has_slide_properties());

  // The SmartArt flag is written when given, even false.
  GroupMutation plain("p", "g", {"a"}, "", -1);
  GroupMutation smart_art("p", "g", {"a"}, false, "", -1);
  EXPECT_FALSE(plain.GenerateData()->has_is_smart_art());
  EXPECT_TRUE(smart_art.GenerateData()->has_is_smart_art());
  EXPECT_FALSE(plain.GenerateData()->has_index());

  // A shape's transform changes only by transform mutations.
  SetShapePropertiesMutationData shape;
  // Sets the transform and its `xfrm_i` flag, both of which must vanish from the payload, next to
  // a style that must stay. This shows that only the transform is removed and not the whole delta.
  shape.mutable_shape_delta()->mutable_sp_pr()->mutable_xfrm()->mutable_rot()->set_value(5);
  shape.mutable_shape_delta()->mutable_sp_pr()->set_xfrm_i(true);
  shape.mutable_shape_delta()->mutable_style();
  // `auto` makes a copy of the delta, which therefore outlives the temporary mutation. A reference
  // here could be left pointing into a destroyed payload.
  auto delta = SetShapePropertiesMutation(shape).GenerateData()->shape_delta();
  EXPECT_FALSE(delta.sp_pr().has_xfrm());
  EXPECT_FALSE(delta.sp_pr().xfrm_i());
  EXPECT_TRUE(delta.has_style());

  // Run properties alone stay alone.
  SetTextPropertiesMutationData run;
  run.mutable_run_properties();
  // The mutation is a temporary that is gone after this statement, so the payload returned by
  // GenerateData has to live on its own.
  auto written = SetTextPropertiesMutation(run).GenerateData();
  EXPECT_TRUE(written->has_run_properties());
  EXPECT_FALSE(written->has_paragraph_properties());
  EXPECT_FALSE(written->has_field_properties());

  // A text that does not convert is written empty.
  SetTextDataMutation text("p", "s", std::u16string(1, u'\xD800'), {}, -1, -1);
  EXPECT_EQ(text.GenerateData()->text(), "");

  // Large table numbers keep their low 32 bits.
  InsertTableColMutation column("p", "s", int64_t{1} << 32 | 5, 1);
  EXPECT_EQ(column.GenerateData()->index(), 5);

  // The font constructor carries the source alone.
  UpdateResourceMapMutation font("f", ResourceType_font, "fonts/a.ttf");
  auto font_data = font.GenerateData();
  EXPECT_EQ(font_data->font_descriptor().src().value(), "fonts/a.ttf");
  EXPECT_EQ(font_data->resource_type(), ResourceType_font);
}

}  // namespace
}  // namespace brevane::docs::core::slide
