// The handler of an element that carries its meaning in attributes and in the messages of its
// children: one class, and a spec per element kind that says which attribute goes into which field
// and how it converts. A text that does not convert leaves its field unset.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/word_base_handler.h"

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
  kTimestamp,  // A date as "%Y-%m-%dT%H:%M:%SZ" becomes milliseconds; other texts stay.
};

struct AttributeRule {
  element::handler::AttributeName attribute;
  std::string_view field;
  Conversion conversion = Conversion::kText;
  // Stands for an absent attribute; none leaves the field unset.
  const char* absent = nullptr;
};

// A child's message, which a child handler submits under `name`, goes into `field`: appended to a
// repeated field, else in place of an earlier one unless `first_wins`.
struct ChildRule {
  std::string_view name;
  std::string_view field;
  bool first_wins = false;
};

struct RecordSpec {
  const google::protobuf::Message& (*prototype)();
  std::span<const AttributeRule> attributes;
  std::span<const ChildRule> children = {};
  // The name under which the record is submitted; empty for the element's own name.
  std::string_view submit_as = {};
  ImportFeature feature = ImportFeature::kBasic;

  // The fields, found once.
  struct Resolved {
    std::vector<const google::protobuf::FieldDescriptor*> attributes;
    std::vector<const google::protobuf::FieldDescriptor*> children;
  };
  const Resolved& resolved() const;

  mutable std::once_flag resolve_once;
  mutable Resolved resolved_fields;
};

template <typename T>
const google::protobuf::Message& PrototypeOf() {
  return T::default_instance();
}

class RecordHandler final : public WordBaseHandler {
 public:
  explicit RecordHandler(const HandlerArgs& args)
      : WordBaseHandler(args, args.row.spec ? static_cast<const RecordSpec*>(args.row.spec)->feature
                                            : ImportFeature::kBasic) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override;

 private:
  MessagePtr message_;
};

// Stores `text` as `conversion` says in `field` of `message`; false when it does not convert.
bool SetField(google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field,
              Conversion conversion, std::string_view text);

// A row of a record element.
constexpr ElementRow RecordRow(std::string_view ns, std::string_view name, const RecordSpec& spec) {
  return Row<RecordHandler>(ns, name, &spec);
}

}  // namespace brevane::docs::ooxml::importer::doc
