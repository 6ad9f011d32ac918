// The handler of an element that carries its meaning in attributes and in the messages of its
// children: one class, and a record of settings per element kind that says which attribute goes
// into which field and how it converts. A text that does not convert leaves its field unset.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

namespace brevane::docs::ooxml::importer::doc {

// How the text of an attribute becomes the value of a field. A wrapper field (StringValue and the
// like) gets its value set; an enum field the value that its name names.
enum class Conversion : uint8_t {
  kText,
  kOnOff,         // "1", "true" and "on" are true, every other text false.
  kInt32,         // The whole text.
  kLeadingInt32,  // The leading digits, as C's strtoll reads them.
  kDouble,
  kEnum,           // By name, exactly; no match leaves the field unset.
  kJustification,  // An enum, with start and end read as left and right.
  kTwipsMeasure,   // A number of twips, or a measure with a unit.
  kSignedTwipsMeasure,
  kTimestamp,           // A date as "%Y-%m-%dT%H:%M:%SZ" becomes milliseconds; other texts stay.
  kStrictOnOff,         // Only "1" and "true" are true.
  kDecimalTwips,        // A positive measure in decimal twips (ConvertDecimalTwips).
  kSignedDecimalTwips,  // The same, with an optional leading minus.
  kMeasure,             // Any measure that the mapping reads, in decimal twips.
  kPercent,             // A number or a percentage, rounded (ConvertPercent).
  kLongHex,             // Eight hexadecimal digits, padded in front.
  kCnfBits,             // Twelve digits 0 or 1 (ConvertCnfBits).
  kStyleId,             // A style id, made the package-wide id of that style.
  kPartId,              // A relationship id, made the package-wide id of its target part, or the
                        // target itself when that lies outside the package.
  kHexColor,            // A colour as written; "auto" as the model names it.
};

// `field` may name a field of a message field, as "layout.val"; the message is made when the value
// is stored.
struct AttributeRule {
  // None (an empty local name): the field always takes `absent`.
  element::handler::AttributeName attribute;
  std::string_view field;
  Conversion conversion = Conversion::kText;
  // Stands for an absent attribute; none leaves the field unset.
  const char* absent = nullptr;
  // Stands for an absent attribute and for one that does not convert.
  const char* fallback = nullptr;
};

// A child's message, which a child handler submits under `name`, goes into `field`: appended to a
// repeated field, else in place of an earlier one unless `first_wins`. With a `key`, `field` is a
// map from text, and the child goes in under the text of its field `key` (the empty text when it
// has none), unless a child came under that text before. `field` may be a path, as for attributes.
struct ChildRule {
  std::string_view name;
  std::string_view field;
  bool first_wins = false;
  std::string_view key = {};
};

struct RecordSpec {
  const google::protobuf::Message& (*prototype)();
  std::span<const AttributeRule> attributes;
  std::span<const ChildRule> children = {};
  // The name under which the record is submitted; empty for the element's own name.
  std::string_view submit_as = {};
  ImportFeature feature = ImportFeature::kBasic;
  // Completes the record once its attributes are read; `element` is the record's element.
  void (*finish)(google::protobuf::Message& record, const TreeNode& element) = nullptr;
  // Whether the record is left out, not submitted, when an attribute rule stores no value.
  bool needs_every_value = false;

  // The fields, found once; a path is empty when a name along it is not a field.
  using FieldPath = std::vector<const google::protobuf::FieldDescriptor*>;
  struct Resolved {
    std::vector<FieldPath> attributes;
    std::vector<FieldPath> children;
    // Of a keyed child: the key field of its map entry and the field of its own that holds it.
    std::vector<const google::protobuf::FieldDescriptor*> child_keys;
    // The rules of each child name, in the order the record lists them.
    std::unordered_map<std::string_view, std::vector<uint32_t>> children_by_name;
  };
  const Resolved& resolved() const;

  mutable std::once_flag resolve_once;
  mutable Resolved resolved_fields;
};

template <typename T>
const google::protobuf::Message& PrototypeOf() {
  return T::default_instance();
}

// A class of its own derives from it to add what a table cannot say, as marks in the text.
class RecordHandler : public WordBaseHandler {
 public:
  explicit RecordHandler(const HandlerArgs& args)
      : WordBaseHandler(args, args.row.spec ? static_cast<const RecordSpec*>(args.row.spec)->feature
                                            : ImportFeature::kBasic) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override;

  // The record, from the start tag until it is submitted.
  google::protobuf::Message* record() const { return message_.get(); }

 private:
  MessagePtr message_;
  // Whether some attribute rule stored no value.
  bool lacks_value_ = false;
  // The keys of the keyed children so far, by the index of their rule.
  std::set<std::pair<size_t, std::string>> keys_;
};

// Stores `text` as `conversion` says in `field` of `message`; false when it does not convert.
bool SetField(google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field,
              Conversion conversion, std::string_view text);

// A row of a record element.
constexpr ElementRow RecordRow(std::string_view ns, std::string_view name, const RecordSpec& spec) {
  return Row<RecordHandler>(ns, name, &spec);
}

}  // namespace brevane::docs::ooxml::importer::doc
