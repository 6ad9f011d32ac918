/*
 * Fills one protobuf message per XML element from tables of rules, so that an element kind needs a
 * RecordSpec rather than a handler of its own. OnProcessStart makes the message and runs the
 * attribute rules over it, Receive then places the messages of child elements in it, and Submit
 * hands it on. The field names in the rules are turned into descriptor paths by resolved(), once
 * per spec, and all handlers of that spec share the result. Attribute text passes through
 * StoreRule, which first applies the conversions that need the part context and then leaves the
 * typed conversion and the write to SetField.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_handler.h"

#include <google/protobuf/reflection.h>

#include <string>
#include <string_view>

#include "bedrock/lexconv/number.h"
#include "bedrock/text/format.h"
#include "collab/core/base/timeutil/time_util.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/rio/types/str_helpers.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using namespace element::handler;  // NOLINT: the conversions

// Returns false and leaves the message alone when the field is no enum, the name is unknown or it
// names number 0. The caller can then try a fallback text. With `justification`, "start" is looked
// up as "left" and "end" as "right"; other texts are looked up unchanged.
bool SetEnum(Message& message, const FieldDescriptor& field, std::string_view text,
             bool justification) {
  const google::protobuf::EnumDescriptor* type = field.enum_type();
  if (!type) return false;
  std::string_view literal = text;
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

// The field named "value" of a wrapper message, or null. A wrapper has it first, and mostly alone,
// which spares a search by name for every attribute stored.
const FieldDescriptor* ValueField(const google::protobuf::Descriptor& type) {
  constexpr std::string_view kValue = "value";
  if (type.field_count() > 0 && type.field(0)->name() == kValue) return type.field(0);
  return type.FindFieldByName(std::string(kValue));
}

// The field itself, or the `value` of the wrapper message that it holds.
std::pair<Message*, const FieldDescriptor*> Target(Message& message, const FieldDescriptor& field) {
  if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return {&message, &field};
  // MutableMessage creates the wrapper if it is absent, so merely asking for the target makes the
  // field present. That is why SetField rejects a failed conversion before it comes here.
  Message* wrapper = message.GetReflection()->MutableMessage(&message, &field);
  return {wrapper, ValueField(*wrapper->GetDescriptor())};
}

}  // namespace

namespace {

// Walks a dotted path one name at a time. For "layout.val" the first pass finds `layout` and moves
// to its message type, the second finds `val` in that type and returns both fields. An unknown
// name gives an empty path, which the handler takes as a rule to skip.
RecordSpec::FieldPath Resolve(const google::protobuf::Descriptor& type, std::string_view path) {
  RecordSpec::FieldPath fields;
  const google::protobuf::Descriptor* at = &type;
  while (at) {
    const size_t dot = path.find('.');
    const FieldDescriptor* field = at->FindFieldByName(std::string(path.substr(0, dot)));
    if (!field) return {};
    fields.push_back(field);
    if (dot == std::string_view::npos) return fields;
    path.remove_prefix(dot + 1);
    // Only a singular message can be stepped through. A repeated field gives null here, and so
    // does a scalar, whose message_type() is null; with more names still to come the loop then
    // ends in an empty path.
    at = field->is_repeated() ? nullptr : field->message_type();
  }
  return {};
}

// The message that holds the last field of `path`, made along the way; null when a step is
// repeated.
Message* Holder(Message& message, const RecordSpec::FieldPath& path) {
  Message* at = &message;
  // Stops before the last field: for "layout.val" only `layout` is made and returned, and the
  // caller sets `val` in it. With a path of one field the message itself is the holder.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i]->is_repeated()) return nullptr;
    at = at->GetReflection()->MutableMessage(at, path[i]);
  }
  return at;
}

// The same without making anything; null when a step is not there.
const Message* FindHolder(const Message& message, const RecordSpec::FieldPath& path) {
  const Message* at = &message;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    // HasField has to be asked first, because GetMessage on an unset field returns the shared
    // default instance, which would pass for a real holder.
    if (path[i]->is_repeated() || !at->GetReflection()->HasField(*at, path[i])) return nullptr;
    at = &at->GetReflection()->GetMessage(*at, path[i]);
  }
  return at;
}

// The text of field `key` of `message`, or of the `value` of the wrapper that it holds.
std::string KeyText(const Message& message, const FieldDescriptor& key) {
  const Reflection& reflection = *message.GetReflection();
  if (key.cpp_type() == FieldDescriptor::CPPTYPE_STRING) return reflection.GetString(message, &key);
  if (key.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || !reflection.HasField(message, &key)) {
    return {};
  }
  const Message& wrapper = reflection.GetMessage(message, &key);
  const FieldDescriptor* value = ValueField(*wrapper.GetDescriptor());
  if (!value || value->cpp_type() != FieldDescriptor::CPPTYPE_STRING) return {};
  return wrapper.GetReflection()->GetString(wrapper, value);
}

}  // namespace

const RecordSpec::Resolved& RecordSpec::resolved() const {
  // A spec serves many handlers, so the first call fills the table and concurrent callers wait for
  // it. Afterwards it is only read, and the descriptor pointers and references into it stay valid.
  std::call_once(resolve_once, [this] {
    const google::protobuf::Descriptor& type = *prototype().GetDescriptor();
    for (const AttributeRule& rule : attributes) {
      // Pushed even when empty, so that index i here stays the index of the rule in `attributes`.
      // The child vectors below keep to the same rule.
      resolved_fields.attributes.push_back(Resolve(type, rule.field));
    }
    for (const ChildRule& rule : children) {
      FieldPath path = Resolve(type, rule.field);
      const FieldDescriptor* key = nullptr;
      if (!rule.key.empty() && !path.empty()) {
        const FieldDescriptor* map = path.back();
        if (map->is_map() && map->message_type()->map_value()->message_type()) {
          key = map->message_type()->map_value()->message_type()->FindFieldByName(
              std::string(rule.key));
        }
        // A keyed rule whose field is no map of messages, or whose key is not a field of the map's
        // value type, is disabled as a whole by emptying its path.
        if (!key) path.clear();
      }
      // The size before the push is the index that this rule is about to get. The map's keys are
      // views, so the text of the rule names must live as long as the spec.
      resolved_fields.children_by_name[rule.name].push_back(
          static_cast<uint32_t>(resolved_fields.children.size()));
      resolved_fields.children.push_back(std::move(path));
      resolved_fields.child_keys.push_back(key);
    }
  });
  return resolved_fields;
}

bool SetField(Message& message, const FieldDescriptor& field, Conversion conversion,
              std::string_view text) {
  // The singular setters below may not be used on a repeated field; reflection treats that as a
  // fatal error.
  if (field.is_repeated()) return false;
  if (conversion == Conversion::kEnum || conversion == Conversion::kJustification) {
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
    case Conversion::kStrictOnOff:
      boolean = ConvertStrictOnOff(text);
      break;
    case Conversion::kDecimalTwips:
      real = ConvertDecimalTwips(text, false);
      break;
    case Conversion::kSignedDecimalTwips:
      real = ConvertDecimalTwips(text, true);
      break;
    case Conversion::kMeasure:
      real = ConvertMeasure(text);
      break;
    case Conversion::kPercent:
      integer = ConvertPercent(text);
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
    // The conversions that yield text from the part context or a fixed format are done by
    // RuleText, and StoreRule passes their result on as kText, so they have no case here.
    default:
      break;
  }
  const bool numeric =
      conversion == Conversion::kInt32 || conversion == Conversion::kLeadingInt32 ||
      conversion == Conversion::kTwipsMeasure || conversion == Conversion::kSignedTwipsMeasure ||
      conversion == Conversion::kPercent;
  if (numeric && !integer) return false;
  const bool decimal =
      conversion == Conversion::kDouble || conversion == Conversion::kDecimalTwips ||
      conversion == Conversion::kSignedDecimalTwips || conversion == Conversion::kMeasure;
  if (decimal && !real) return false;

  const auto [target, value] = Target(message, field);
  if (!value) return false;
  const Reflection& reflection = *target->GetReflection();
  switch (value->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
      // An integer conversion is stored in a text field in its normalised decimal form rather than
      // as it was written.
      if (numeric) converted_text = std::to_string(*integer);
      reflection.SetString(target, value, std::move(converted_text));
      return true;
    case FieldDescriptor::CPPTYPE_BOOL:
      reflection.SetBool(target, value, boolean);
      return true;
    case FieldDescriptor::CPPTYPE_INT32:
      // Integers are held in 64 bits until here, so the range is checked before narrowing:
      // 3000000000 converts but exceeds 2147483647 and is refused instead of wrapping.
      if (!integer || *integer < INT32_MIN || *integer > INT32_MAX) return false;
      reflection.SetInt32(target, value, static_cast<int32_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_INT64:
      if (!integer) return false;
      reflection.SetInt64(target, value, *integer);
      return true;
    case FieldDescriptor::CPPTYPE_UINT32:
      // A negative number is refused, since the cast would turn -1 into 4294967295.
      if (!integer || *integer < 0 || *integer > UINT32_MAX) return false;
      reflection.SetUInt32(target, value, static_cast<uint32_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_UINT64:
      if (!integer || *integer < 0) return false;
      reflection.SetUInt64(target, value, static_cast<uint64_t>(*integer));
      return true;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      if (!real && !integer) return false;
      // A double field accepts either kind of number; an integer conversion is widened.
      reflection.SetDouble(target, value, real ? *real : static_cast<double>(*integer));
      return true;
    default:
      return false;
  }
}

namespace {

// The text that a rule stores: as written, or what the conversions that need more than the text
// make of it. Nothing when it does not convert.
std::optional<std::string> RuleText(Conversion conversion, std::string_view text,
                                    const PartContextPtr& context) {
  switch (conversion) {
    case Conversion::kLongHex:
      return ConvertLongHex(text);
    case Conversion::kCnfBits:
      return ConvertCnfBits(text);
    case Conversion::kStyleId:
      // Without a part context there is nothing to look ids up in, so the id is stored as written.
      if (!context) return std::string(text);
      return context->ElementReferenceGlobalID(reltype::kStyles, text, "");
    case Conversion::kPartId: {
      if (!context) return std::string(text);
      // A linked file has no package-wide id that would outlive this package.
      const PartPtr target = context->FindReferencePart(text);
      // A target that is not found also goes to PartReferenceGlobalID; only an external one gives
      // its location.
      return target && target->external ? target->location : context->PartReferenceGlobalID(text);
    }
    // The helper edits `color` in place and its result is ignored, so a colour it does not change
    // is stored as it came.
    case Conversion::kHexColor: {
      std::string color(text);
      (void)rio::AddEnumPrefixToValue(model::STHexColorAuto_descriptor()->name(), color);
      return color;
    }
    default:
      return std::string(text);
  }
}

// Returns false when the text does not convert or the field cannot take it, which sends
// OnProcessStart to the rule's fallback.
bool StoreRule(Message& message, const RecordSpec::FieldPath& path, const AttributeRule& rule,
               std::string_view text, const PartContextPtr& context) {
  const bool as_text =
      rule.conversion == Conversion::kLongHex || rule.conversion == Conversion::kCnfBits ||
      rule.conversion == Conversion::kStyleId || rule.conversion == Conversion::kPartId ||
      rule.conversion == Conversion::kHexColor;
  const std::optional<std::string> stored = RuleText(rule.conversion, text, context);
  if (!stored) return false;
  // A value that would not convert makes no message along the path.
  std::unique_ptr<Message> scratch(FindHolder(message, path) ? nullptr : message.New());
  // With "layout.val" and no `layout` yet, the value is written into an empty message of the same
  // type and merged only on success. If `layout` exists, the write goes straight to it.
  Message* holder = Holder(scratch ? *scratch : message, path);
  if (!holder ||
      !SetField(*holder, *path.back(), as_text ? Conversion::kText : rule.conversion, *stored)) {
    return false;
  }
  if (scratch) message.MergeFrom(*scratch);
  return true;
}

}  // namespace

ErrorRef RecordHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                       const StartEvent&) {
  const RecordSpec& record = spec<RecordSpec>();
  message_.reset(record.prototype().New());
  const RecordSpec::Resolved& fields = record.resolved();
  for (size_t i = 0; i < record.attributes.size(); ++i) {
    const AttributeRule& rule = record.attributes[i];
    const RecordSpec::FieldPath& path = fields.attributes[i];
    // A rule whose path did not resolve is skipped without setting lacks_value_, so it does not
    // keep the record from being submitted.
    if (path.empty()) continue;
    const std::optional<std::string_view> text =
        rule.attribute.local_name.empty() ? std::nullopt : FindAttribute(element(), rule.attribute);
    if (text && rule.conversion == Conversion::kPartId && context) {
      context->WarnIfLacking(Format("the link of w:{}", element().local_name()), *text,
                             "the link is left out");
    }
    if (text && StoreRule(*message_, path, rule, *text, context)) continue;
    // The default depends on what went wrong. With absent "0" and fallback "1", a missing
    // attribute stores "0" and one that does not convert stores "1". With no `absent`, a missing
    // attribute takes the fallback too. Defaults go through the same conversion, so they are
    // written as attribute text.
    const char* otherwise = text ? rule.fallback : (rule.absent ? rule.absent : rule.fallback);
    if (!otherwise || !StoreRule(*message_, path, rule, otherwise, context)) lacks_value_ = true;
  }
  // Runs after the defaults are in and before any child is, since Receive drops messages until
  // message_ exists.
  if (record.finish) record.finish(*message_, element());
  return {};
}

void RecordHandler::Receive(std::string_view name, MessagePtr message) {
  // There is no record before the start tag is processed or once it has been submitted; a child
  // that comes then is dropped.
  if (!message_ || !message) return;
  const RecordSpec& record = spec<RecordSpec>();
  const RecordSpec::Resolved& fields = record.resolved();
  const auto rules = fields.children_by_name.find(name);
  if (rules == fields.children_by_name.end()) return;
  // Several rules may share a child name. They are tried in table order, and the first whose field
  // has the child's message type decides what becomes of it.
  for (const uint32_t i : rules->second) {
    const ChildRule& rule = record.children[i];
    const RecordSpec::FieldPath& path = fields.children[i];
    if (path.empty()) continue;
    const FieldDescriptor* field = path.back();
    const FieldDescriptor* key = fields.child_keys[i];
    const google::protobuf::Descriptor* type =
        key ? field->message_type()->map_value()->message_type() : field->message_type();
    // A child of another type than the field's says nothing about this field.
    if (!type || message->GetDescriptor() != type) continue;
    if (rule.first_wins && !field->is_repeated()) {
      const Message* holder = FindHolder(*message_, path);
      // The later child is dropped here and not offered to the remaining rules. Looking with
      // FindHolder avoids making the messages along the path just to check.
      if (holder && holder->GetReflection()->HasField(*holder, field)) return;
    }
    Message* holder = Holder(*message_, path);
    if (!holder) return;
    const Reflection& reflection = *holder->GetReflection();
    if (key) {
      std::string text = KeyText(*message, *key);
      // Reflection adds map entries as to a list, without looking for an equal key, so keys_ does
      // that. The rule index is part of the key, which lets two maps hold the same text. `text` is
      // copied here because it is moved into the entry below.
      if (!keys_.emplace(i, text).second) return;
      Message* entry = reflection.AddMessage(holder, field);
      const google::protobuf::Descriptor& entry_type = *field->message_type();
      entry->GetReflection()->SetString(entry, entry_type.map_key(), std::move(text));
      entry->GetReflection()->SetAllocatedMessage(entry, message.release(), entry_type.map_value());
    } else if (field->is_repeated()) {
      reflection.AddAllocatedMessage(holder, field, message.release());
    } else {
      // The holder takes ownership of the released message and frees the one it held before, so
      // the last child wins unless `first_wins` returned above.
      reflection.SetAllocatedMessage(holder, message.release(), field);
    }
    // `message` has been given away and is null now, so no further rule may look at it.
    return;
  }
}

void RecordHandler::Submit() {
  // One attribute rule that stored nothing, not even a default, is enough to drop a record with
  // `needs_every_value`; other records go out with that field unset.
  if (!message_ || (lacks_value_ && spec<RecordSpec>().needs_every_value)) return;
  const std::string_view as = spec<RecordSpec>().submit_as;
  // Moving message_ out ends the record's life in this handler: record() is null from here on.
  SubmitAs(as.empty() ? std::string_view(name()) : as, std::move(message_));
}

}  // namespace brevane::docs::ooxml::importer::doc
