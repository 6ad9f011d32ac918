/*
 * Fills a protobuf message from an element as a RecordSpec directs, by reflection, so that one
 * handler serves many record types. OnProcessStart makes the message and sets its fields from
 * attributes, Receive puts the messages of child elements into it, and Submit hands it on. The
 * field names of the spec are looked up once and kept in lists that run parallel to its rules.
 * What does not convert or fit is left out without an error.
 */
#include "collab/ooxml/io/wordprocessing/importer/doc/element/handler/generic/record_handler.h"

#include <google/protobuf/reflection.h>

#include <string>

#include "bedrock/lexconv/number.h"
#include "collab/core/base/timeutil/time_util.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using namespace element::handler;  // NOLINT: the conversions

bool SetEnum(Message& message, const FieldDescriptor& field, std::string_view text,
             bool justification) {
  const google::protobuf::EnumDescriptor* type = field.enum_type();
  if (!type) return false;
  std::string_view literal = text;
  // Only for justification are the direction-neutral names mapped to the sides: "start" is looked
  // up as "left" and "end" as "right".
  if (justification) {
    if (text == "start") literal = "left";
    if (text == "end") literal = "right";
  }
  const google::protobuf::EnumValueDescriptor* value =
      type->FindValueByName(core::protoutil::Convert2PBEnumName(type->name(), literal));
  // The value 0 stands for nothing given, which no text names.
  if (!value || value->number() == 0) return false;
  message.GetReflection()->SetEnumValue(&message, &field, value->number());
  return true;
}

// The field itself, or the `value` of the wrapper message that it holds.
std::pair<Message*, const FieldDescriptor*> Target(Message& message, const FieldDescriptor& field) {
  // A wrapper is created in the message by this call, so callers convert the text first. The
  // descriptor is null when the wrapper has no field called "value".
  if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return {&message, &field};
  Message* wrapper = message.GetReflection()->MutableMessage(&message, &field);
  const FieldDescriptor* value = wrapper->GetDescriptor()->FindFieldByName("value");
  return {wrapper, value};
}

}  // namespace

// The lookup runs once, even when several threads ask at the same time. A name that the type lacks
// is stored as null rather than skipped, which keeps each index equal to that of its rule.
const RecordSpec::Resolved& RecordSpec::resolved() const {
  std::call_once(resolve_once, [this] {
    const google::protobuf::Descriptor* type = prototype().GetDescriptor();
    for (const AttributeRule& rule : attributes) {
      resolved_fields.attributes.push_back(type->FindFieldByName(std::string(rule.field)));
    }
    for (const ChildRule& rule : children) {
      resolved_fields.children.push_back(type->FindFieldByName(std::string(rule.field)));
    }
  });
  return resolved_fields;
}

// Returns whether the field was set. The conversion reads the text, and the type of the target
// field then decides how the result is stored, so one conversion can serve fields of several
// types.
bool SetField(Message& message, const FieldDescriptor& field, Conversion conversion,
              std::string_view text) {
  // One text cannot fill a list, and the singular setters used below do not work on repeated
  // fields.
  if (field.is_repeated()) return false;
  if (conversion == Conversion::kEnum || conversion == Conversion::kJustification) {
    // Enums are set on the field directly, without a wrapper.
    return SetEnum(message, field, text, conversion == Conversion::kJustification);
  }
  // Converted before the wrapper is made, so that a text that does not convert leaves none.
  std::string converted_text;
  std::optional<int64_t> integer;
  std::optional<double> real;
  bool boolean = false;
  switch (conversion) {
    case Conversion::kText:
      converted_text = std::string(text);
      break;
    case Conversion::kOnOff:
      boolean = ConvertOnOff(text);
      break;
    case Conversion::kInt32:
      integer = ConvertInt32(text);
      break;
    case Conversion::kLeadingInt32:
      integer = ConvertLeadingInt32(text);
      break;
    case Conversion::kDouble:
      real = ConvertDouble(text);
      break;
    case Conversion::kTwipsMeasure:
      integer = ConvertTwipsMeasure(text, false);
      break;
    case Conversion::kSignedTwipsMeasure:
      integer = ConvertTwipsMeasure(text, true);
      break;
    case Conversion::kTimestamp:
      converted_text = core::timeutil::DateToTimestampStr(std::string(text), 0);
      break;
    default:
      break;
  }
  // These conversions leave their result in `integer`, where nullopt means that the text was
  // refused.
  const bool numeric =
      conversion == Conversion::kInt32 || conversion == Conversion::kLeadingInt32 ||
      conversion == Conversion::kTwipsMeasure || conversion == Conversion::kSignedTwipsMeasure;
  if (numeric && !integer) return false;
  if (conversion == Conversion::kDouble && !real) return false;

  const auto [target, value] = Target(message, field);
  if (!value) return false;
  const Reflection& reflection = *target->GetReflection();
  switch (value->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
      // A measure can go into a text field: "1in" is converted to 1440 and stored as "1440".
      if (numeric) converted_text = std::to_string(*integer);
      reflection.SetString(target, value, std::move(converted_text));
      return true;
    case FieldDescriptor::CPPTYPE_BOOL:
      reflection.SetBool(target, value, boolean);
      return true;
    case FieldDescriptor::CPPTYPE_INT32:
      // Twips are computed in 64 bits, so a large measure can be valid and still not fit here. It
      // is refused rather than cut short.
      if (!integer || *integer < INT32_MIN || *integer > INT32_MAX) return false;
      reflection.SetInt32(target, value, static_cast<int32_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_INT64:
      if (!integer) return false;
      reflection.SetInt64(target, value, *integer);
      return true;
    case FieldDescriptor::CPPTYPE_UINT32:
      if (!integer || *integer < 0 || *integer > UINT32_MAX) return false;
      reflection.SetUInt32(target, value, static_cast<uint32_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_UINT64:
      if (!integer || *integer < 0) return false;
      reflection.SetUInt64(target, value, static_cast<uint64_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      if (!real && !integer) return false;
      // An integer result will do as well: "21pt" read as twips is stored as 420.0.
      reflection.SetDouble(target, value, real ? *real : static_cast<double>(*integer));
      return true;
    default:
      return false;
  }
}

ErrorRef RecordHandler::OnProcessStart(const PartContextPtr&, Extractor&, const StartEvent&) {
  const RecordSpec& record = spec<RecordSpec>();
  // Each start begins with an empty message of the prototype's type, and an earlier one that was
  // not submitted is dropped.
  message_.reset(record.prototype().New());
  const RecordSpec::Resolved& fields = record.resolved();
  for (size_t i = 0; i < record.attributes.size(); ++i) {
    const AttributeRule& rule = record.attributes[i];
    if (!fields.attributes[i]) continue;
    const std::optional<std::string_view> text = FindAttribute(element(), rule.attribute);
    // The rule's `absent` text stands in only for a missing attribute and goes through the same
    // conversion. An attribute that is there but does not convert leaves its field unset.
    if (text) {
      (void)SetField(*message_, *fields.attributes[i], rule.conversion, *text);
    } else if (rule.absent) {
      (void)SetField(*message_, *fields.attributes[i], rule.conversion, rule.absent);
    }
  }
  return {};
}

// Takes ownership of the child's message. The first rule with this name and a message field
// decides; a child that no rule names is dropped.
void RecordHandler::Receive(std::string_view name, MessagePtr message) {
  if (!message_ || !message) return;
  const RecordSpec& record = spec<RecordSpec>();
  const RecordSpec::Resolved& fields = record.resolved();
  for (size_t i = 0; i < record.children.size(); ++i) {
    const FieldDescriptor* field = fields.children[i];
    // A rule whose field is missing or holds no message is passed over, so a later rule of the
    // same name can still match.
    if (record.children[i].name != name || !field || !field->message_type()) continue;
    // A child of another type than the field's says nothing about this record.
    if (message->GetDescriptor() != field->message_type()) return;
    const Reflection& reflection = *message_->GetReflection();
    // Reflection takes over the released pointer in both branches. In a singular field a later
    // child replaces an earlier one, unless the rule says first_wins; then the later one is freed
    // on return.
    if (field->is_repeated()) {
      reflection.AddAllocatedMessage(message_.get(), field, message.release());
    } else if (!record.children[i].first_wins || !reflection.HasField(*message_, field)) {
      reflection.SetAllocatedMessage(message_.get(), message.release(), field);
    }
    return;
  }
}

void RecordHandler::Submit() {
  if (!message_) return;
  // The parent matches children by this name in Receive, so submit_as lets a record arrive under
  // another name than its element's.
  const std::string_view as = spec<RecordSpec>().submit_as;
  SubmitAs(as.empty() ? std::string_view(name()) : as, std::move(message_));
}

}  // namespace brevane::docs::ooxml::importer::doc
