/*
 * Moves enum values and wrapped strings between protobuf fields and XML texts by reflection.
 * EnumLiterals builds one table per enum descriptor and keeps it for the life of the process, so
 * the helpers can hold bare references and pointers to tables. Export reads a number or a stored
 * message and turns it into a literal. Import resolves the text before it touches the message, so
 * a refused text leaves the field alone. EnumUnionHelper differs: it stores value names in a
 * StringValue and passes on texts that no enum knows.
 */
#include "collab/ooxml/rio/types/str_helpers.h"

#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "bedrock/logging/log.h"
#include "collab/ooxml/custompb/option.pb.h"
#include "collab/ooxml/pb/package_files.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::EnumDescriptor;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Marks an xsd_name option that gives no literal. An empty option differs from it and so counts as
// a real, empty literal.
constexpr std::string_view kNotSet = "__invalid__";
// The two directions of a table of literals.
constexpr Logger kNumberToLiteralLog{"Enum2StringMap"};
constexpr Logger kLiteralToNumberLog{"String2EnumMap"};
constexpr std::string_view kDefaultLiteral = "PBDEFAULT";

// Only the first underscore splits the name: "STHexColorAuto_auto" gives "auto", and "A_b_c" would
// give "b_c".
std::string LiteralOfValue(const EnumValueDescriptor& value) {
  const std::string& option = value.options().GetExtension(model::xsd_name);
  if (option != kNotSet) return option;
  const std::string& name = value.name();
  const size_t underscore = name.find('_');
  return underscore == std::string::npos ? name : name.substr(underscore + 1);
}

// The number of the field or of its item, or nothing.
bool EnumNumberOf(const Message& message, const FieldDescriptor& field, int index, int& number) {
  const Reflection& reflection = *message.GetReflection();
  // An unset singular field still answers true, with its default number; it is EnumHelper::Get
  // that turns a 0 into a failure. For other indexes only the upper end is checked, so a negative
  // one must be kSingular.
  if (index == kSingular) {
    number = reflection.GetEnumValue(message, &field);
  } else if (index < reflection.FieldSize(message, &field)) {
    number = reflection.GetRepeatedEnumValue(message, &field, index);
  } else {
    return false;
  }
  return true;
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Decimal digits without their leading zeros, "0" for zero.
std::string WithoutZeros(std::string_view digits) {
  // For "02" the first nonzero digit is at 1, leaving "2"; for "000" the search finds none and the
  // minimum picks the last digit, leaving "0". The text must not be empty, or size() - 1 wraps
  // round; callers make sure with IsDecimal.
  return std::string(digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1)));
}

}  // namespace

const Message* StoredItem(const Message& message, const FieldDescriptor& field, int index) {
  const Reflection& reflection = *message.GetReflection();
  if (index == kSingular) {
    // Reflection returns a default instance for an unset message field, so without HasField an
    // absent value would pass for an empty one.
    return reflection.HasField(message, &field) ? &reflection.GetMessage(message, &field) : nullptr;
  }
  return index < reflection.FieldSize(message, &field)
             ? &reflection.GetRepeatedMessage(message, &field, index)
             : nullptr;
}

Message* NewItem(Message& message, const FieldDescriptor& field) {
  const Reflection& reflection = *message.GetReflection();
  // A singular field that is already set hands back its existing message, old content included, so
  // the caller has to overwrite it.
  return field.is_repeated() ? reflection.AddMessage(&message, &field)
                             : reflection.MutableMessage(&message, &field);
}

EnumLiterals::EnumLiterals(const EnumDescriptor& descriptor) : descriptor_(&descriptor) {
  for (int i = 0; i < descriptor.value_count(); ++i) {
    const EnumValueDescriptor& value = *descriptor.value(i);
    std::string literal =
        value.number() == 0 ? std::string(kDefaultLiteral) : LiteralOfValue(value);
    // Values come in declaration order. When two share a number, the later literal replaces the
    // earlier one here, while by_literal_ keeps both spellings for import. The copy must precede
    // the move on the next line.
    by_number_[value.number()] = literal;
    by_literal_[std::move(literal)] = value.number();
  }
  // The zero value's "PBDEFAULT" is no literal of the file's: it neither makes an enumeration
  // one of words nor takes a decimal spelling.
  const auto decimal = [](const auto& entry) {
    return entry.first == 0 || IsDecimal(entry.second);
  };
  // With the zero value alone the test would hold without a single decimal literal, hence the size
  // check. An empty by_decimal_ tells NumberOf to accept exact literals only.
  if (by_number_.size() < 2 || !std::ranges::all_of(by_number_, decimal)) return;
  for (const auto& [number, literal] : by_number_) {
    if (number != 0) by_decimal_.try_emplace(WithoutZeros(literal), number);
  }
}

const EnumLiterals& EnumLiterals::Of(const EnumDescriptor& descriptor) {
  struct Cache {
    std::mutex mutex;
    std::map<const EnumDescriptor*, std::unique_ptr<EnumLiterals>> tables;
  };
  // Never deleted, so the tables outlive static destruction and the references handed out stay
  // valid. The lock also covers building a table, so threads that ask for the same enum at once
  // get one table.
  static Cache* const cache = new Cache;
  const std::lock_guard lock(cache->mutex);
  std::unique_ptr<EnumLiterals>& table = cache->tables[&descriptor];
  if (!table) table.reset(new EnumLiterals(descriptor));
  return *table;
}

const EnumLiterals* EnumLiterals::Of(std::string_view enum_name) {
  const EnumDescriptor* descriptor = model::FindMirrorEnum(enum_name);
  if (descriptor) return &Of(*descriptor);
  // One table serves both directions, so a name of no enumeration lacks both. Nothing is kept of
  // it: each look-up tries, and logs, again.
  kNumberToLiteralLog.D("invalid type name {}", enum_name);
  kLiteralToNumberLog.D("invalid type name {}", enum_name);
  return nullptr;
}

const std::string* EnumLiterals::LiteralOf(int number) const {
  const auto found = by_number_.find(number);
  return found == by_number_.end() ? nullptr : &found->second;
}

bool EnumLiterals::NumberOf(std::string_view literal, int& number) const {
  auto found = by_literal_.find(literal);
  if (found == by_literal_.end()) {
    // Exact spellings have gone first. In a decimal enumeration with the literal "02", the text
    // "002" misses above, is cut to "2" and matches here.
    if (by_decimal_.empty() || !IsDecimal(literal)) return false;
    found = by_decimal_.find(WithoutZeros(literal));
    if (found == by_decimal_.end()) return false;
  }
  number = found->second;
  return true;
}

bool AddEnumPrefixToValue(std::string_view enum_name, std::string& value) {
  const EnumLiterals* literals = value.empty() ? nullptr : EnumLiterals::Of(enum_name);
  return literals && AddEnumPrefixToValue(*literals, value);
}

bool AddEnumPrefixToValue(const EnumLiterals& literals, std::string& value) {
  int number = 0;
  if (value.empty() || !literals.NumberOf(value, number)) return false;
  // The number came from this same descriptor, so the look-up cannot return null. Where values
  // share a number, the name is that of the first one declared, whichever literal was read.
  value = literals.descriptor().FindValueByNumber(number)->name();
  return true;
}

// Goes from name to number to literal, so every name that shares a number yields the same literal.
// The zero value's name becomes "PBDEFAULT".
bool RemoveEnumPrefixFromValue(const EnumLiterals& literals, std::string& value) {
  const EnumValueDescriptor* found =
      value.empty() ? nullptr : literals.descriptor().FindValueByName(value);
  const std::string* literal = found ? literals.LiteralOf(found->number()) : nullptr;
  if (!literal) return false;
  value = *literal;
  return true;
}

bool EnumHelper::Fits(const FieldDescriptor& field) const {
  // Compares descriptor addresses; a field that is not an enum has a null enum_type() and does not
  // fit.
  return field.enum_type() == &literals_.descriptor();
}

ResultType EnumHelper::Get(const Message& message, const FieldDescriptor& field, int index,
                           std::string& out) const {
  int number = 0;
  // Stopping at 0 keeps "PBDEFAULT" out of the XML, for items of a repeated field too.
  if (!EnumNumberOf(message, field, index, number) || number == 0) return ResultType::kFailure;
  const std::string* literal = literals_.LiteralOf(number);
  if (!literal) return ResultType::kFailure;
  out = *literal;
  return ResultType::kSuccess;
}

ResultType EnumHelper::Put(std::string_view text, Message& message,
                           const FieldDescriptor& field) const {
  int number = 0;
  if (!literals_.NumberOf(text, number)) return ResultType::kFailure;
  const Reflection& reflection = *message.GetReflection();
  if (field.is_repeated()) {
    reflection.AddEnumValue(&message, &field, number);
  } else {
    reflection.SetEnumValue(&message, &field, number);
  }
  return ResultType::kSuccess;
}

bool EnumSubsetCheckHelper::Knows(std::string_view literal) const {
  int number = 0;
  // The zero test keeps "PBDEFAULT" from counting as a literal common to both enums.
  return narrow_.NumberOf(literal, number) && number != 0;
}

ResultType EnumSubsetCheckHelper::Get(const Message& message, const FieldDescriptor& field,
                                      int index, std::string& out) const {
  // Read into a local first, so `out` stays untouched when the narrow enum refuses the literal.
  // The enums are matched by text because their numbers need not agree.
  std::string literal;
  const ResultType result = EnumHelper::Get(message, field, index, literal);
  if (result != ResultType::kSuccess) return result;
  if (!Knows(literal)) return ResultType::kFailure;
  out = std::move(literal);
  return result;
}

ResultType EnumSubsetCheckHelper::Put(std::string_view text, Message& message,
                                      const FieldDescriptor& field) const {
  if (!Knows(text)) return ResultType::kFailure;
  return EnumHelper::Put(text, message, field);
}

bool EnumUnionHelper::Fits(const FieldDescriptor& field) const {
  return field.message_type() == google::protobuf::StringValue::descriptor();
}

EnumUnionHelper::EnumUnionHelper(Form form, const std::vector<std::string>& enum_names)
    : StrHelper(true), form_(form) {
  for (const std::string& name : enum_names) {
    if (const EnumLiterals* literals = EnumLiterals::Of(name)) enums_.push_back(literals);
  }
}

void EnumUnionHelper::Adjust(std::string& text,
                             bool (*adjust)(const EnumLiterals&, std::string&)) const {
  // The first enum that knows the piece wins, so the order of the constructor's names decides a
  // literal that several enums share. A piece that none knows stays as it is.
  const auto each = [&](std::string& piece) {
    for (const EnumLiterals* literals : enums_) {
      if (adjust(*literals, piece)) return;
    }
  };
  if (form_ == Form::kList) {
    AdjustList(text, each);
  } else {
    each(text);
  }
}

ResultType EnumUnionHelper::Get(const Message& message, const FieldDescriptor& field, int index,
                                std::string& out) const {
  const Message* stored = StoredItem(message, field, index);
  return stored ? GetStored(*stored, out) : ResultType::kFailure;
}

ResultType EnumUnionHelper::GetStored(const Message& stored, std::string& out) const {
  // The cast relies on Fits having accepted the field, as does the one in Put.
  out = static_cast<const google::protobuf::StringValue&>(stored).value();
  Adjust(out, RemoveEnumPrefixFromValue);
  return ResultType::kSuccess;
}

ResultType EnumUnionHelper::Put(std::string_view text, Message& message,
                                const FieldDescriptor& field) const {
  // With an enum that knows "auto", that text is stored as "STHexColorAuto_auto" and Get gives
  // "auto" back. Unknown texts are stored as they stand, so this never fails.
  std::string value(text);
  Adjust(value, AddEnumPrefixToValue);
  static_cast<google::protobuf::StringValue*>(NewItem(message, field))->set_value(std::move(value));
  return ResultType::kSuccess;
}

}  // namespace brevane::docs::ooxml::rio
