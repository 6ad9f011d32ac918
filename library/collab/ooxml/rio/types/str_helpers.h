// Helpers that move one text of the XML (an attribute value, the text of a simple element or of
// simple content) to and from one field of a mirror message.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/convtype/result_type.h"

namespace brevane::docs::ooxml::rio {

// The item index that stands for a singular field.
inline constexpr int kSingular = -1;

// The message in the singular field (`index` kSingular) or in its item `index`; null when the
// field is not set or the index is past the end.
const google::protobuf::Message* StoredItem(const google::protobuf::Message& message,
                                            const google::protobuf::FieldDescriptor& field,
                                            int index);
// Where to put a new value of the field: the singular field, or a new last item.
google::protobuf::Message* NewItem(google::protobuf::Message& message,
                                   const google::protobuf::FieldDescriptor& field);

// Stateless after construction, so any number of threads may use one helper.
class StrHelper {
 public:
  virtual ~StrHelper() = default;

  // Whether the helper can serve `field`. A field of another type is a fault of the schema texts.
  virtual bool Fits(const google::protobuf::FieldDescriptor& field) const = 0;

  // Export: writes the text of the singular field (`index` kSingular) or of its item `index` into
  // `out`. -1, and `out` untouched, when the field is not set, the index is past the end, or the
  // value has no text.
  virtual ResultType Get(const google::protobuf::Message& message,
                         const google::protobuf::FieldDescriptor& field, int index,
                         std::string& out) const = 0;

  // Whether the field holds messages, so that GetStored serves as well as Get.
  bool reads_messages() const { return reads_messages_; }
  // Export, where `reads_messages`: what Get does for the item whose message is `stored`.
  virtual ResultType GetStored(const google::protobuf::Message& stored, std::string& out) const {
    return ResultType::kFailure;
  }

  // Import: stores `text` in the singular field, or appends it to the repeated one. On any result
  // but 1 the field is left as it was.
  virtual ResultType Put(std::string_view text, google::protobuf::Message& message,
                         const google::protobuf::FieldDescriptor& field) const = 0;

 protected:
  StrHelper() = default;
  explicit StrHelper(bool reads_messages) : reads_messages_(reads_messages) {}

 private:
  bool reads_messages_ = false;
};

// The XML literals of one mirror enum: a value's `xsd_name` option when it is set, else its name
// after the first underscore. Built once per enum and kept for the process.
class EnumLiterals {
 public:
  // Null, logged at level D, when package brevane.docs.model has no enum of this bare name.
  static const EnumLiterals* Of(std::string_view enum_name);
  static const EnumLiterals& Of(const google::protobuf::EnumDescriptor& descriptor);

  const google::protobuf::EnumDescriptor& descriptor() const { return *descriptor_; }
  // The literal of a number, or null; the zero value's is "PBDEFAULT". Of two values with one
  // number the later one's literal holds.
  const std::string* LiteralOf(int number) const;
  // The number of a literal; the zero value answers to "PBDEFAULT". False when unknown. An
  // enumeration whose literals are all decimal numbers, such as the byte of a font's pitch and
  // family, takes each in any of its decimal spellings: files write "2" for its literal "02".
  bool NumberOf(std::string_view literal, int& number) const;

 private:
  explicit EnumLiterals(const google::protobuf::EnumDescriptor& descriptor);

  const google::protobuf::EnumDescriptor* descriptor_;
  std::unordered_map<int, std::string> by_number_;
  StringMap<int> by_literal_;
  // Of an enumeration of decimal numbers: each literal without its leading zeros.
  StringMap<int> by_decimal_;
};

// Replaces a text that is a literal of the enum `enum_name`, or of `literals`, by the name of that
// value ("auto" becomes "STHexColorAuto_auto"); false, and the text unchanged, when it is none.
bool AddEnumPrefixToValue(std::string_view enum_name, std::string& value);
bool AddEnumPrefixToValue(const EnumLiterals& literals, std::string& value);
// The reverse: "STHexColorAuto_auto" becomes "auto".
bool RemoveEnumPrefixFromValue(const EnumLiterals& literals, std::string& value);
// Splits `value` at blanks, adjusts each non-empty piece and joins them with single blanks.
template <typename Adjust>
void AdjustList(std::string& value, Adjust adjust) {
  std::string joined;
  size_t start = 0;
  while (start < value.size()) {
    const size_t end = std::min(value.find(' ', start), value.size());
    if (end > start) {
      std::string piece = value.substr(start, end - start);
      adjust(piece);
      if (!joined.empty()) joined += ' ';
      joined += piece;
    }
    start = end + 1;
  }
  value = std::move(joined);
}

// An enum field whose values the XML writes as their literals. The value 0 counts as not set.
class EnumHelper : public StrHelper {
 public:
  explicit EnumHelper(const EnumLiterals& literals) : literals_(literals) {}

  bool Fits(const google::protobuf::FieldDescriptor& field) const override;
  ResultType Get(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field, int index,
                 std::string& out) const override;
  ResultType Put(std::string_view text, google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override;

 private:
  const EnumLiterals& literals_;
};

// A field of a wider enum whose XML type is a narrower one: only the literals that both know cross.
class EnumSubsetCheckHelper : public EnumHelper {
 public:
  EnumSubsetCheckHelper(const EnumLiterals& wide, const EnumLiterals& narrow)
      : EnumHelper(wide), narrow_(narrow) {}

  ResultType Get(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field, int index,
                 std::string& out) const override;
  ResultType Put(std::string_view text, google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override;

 private:
  bool Knows(std::string_view literal) const;

  const EnumLiterals& narrow_;
};

// A field of message type `Stored` (a wrapper value or a small mirror message) that one text fills
// through a pair of converters.
template <typename Stored>
class Str2MsgHelper : public StrHelper {
 public:
  using ToField = ResultType (*)(std::string_view text, Stored& stored);
  using FromField = ResultType (*)(const Stored& stored, std::string& text);

  Str2MsgHelper(ToField to_field, FromField from_field)
      : StrHelper(true), to_field_(to_field), from_field_(from_field) {}

  bool Fits(const google::protobuf::FieldDescriptor& field) const override {
    return field.message_type() == Stored::descriptor();
  }

  ResultType Get(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field, int index,
                 std::string& out) const override {
    const google::protobuf::Message* stored = StoredItem(message, field, index);
    if (!stored) return ResultType::kFailure;
    return GetStored(*stored, out);
  }
  ResultType GetStored(const google::protobuf::Message& stored, std::string& out) const override {
    return from_field_(static_cast<const Stored&>(stored), out);
  }

  ResultType Put(std::string_view text, google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override {
    Stored stored;
    const ResultType result = to_field_(text, stored);
    if (result != ResultType::kSuccess) return result;
    *static_cast<Stored*>(NewItem(message, field)) = std::move(stored);
    return result;
  }

 private:
  ToField to_field_;
  FromField from_field_;
};

// A text field that holds either a value of one of some enums, as that value's name, or any other
// text as it stands. With `kList` each blank-separated piece is one such text.
class EnumUnionHelper : public StrHelper {
 public:
  enum class Form { kValue, kList };

  // The names that no enum has are left out.
  EnumUnionHelper(Form form, const std::vector<std::string>& enum_names);

  bool Fits(const google::protobuf::FieldDescriptor& field) const override;
  ResultType Get(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field, int index,
                 std::string& out) const override;
  ResultType GetStored(const google::protobuf::Message& stored, std::string& out) const override;
  ResultType Put(std::string_view text, google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override;

 private:
  // Applies `adjust` with each enum to the text, or to each piece of it, until one answers.
  void Adjust(std::string& text, bool (*adjust)(const EnumLiterals&, std::string&)) const;

  Form form_;
  // Found once, in the order of their names.
  std::vector<const EnumLiterals*> enums_;
};

}  // namespace brevane::docs::ooxml::rio
