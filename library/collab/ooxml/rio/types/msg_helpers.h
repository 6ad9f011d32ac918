// Helpers that move one sub-message between an element's content and one field of a mirror message.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/convtype/result_type.h"
#include "collab/ooxml/rio/types/str_helpers.h"

namespace brevane::docs::ooxml::rio {

// A message to export: one inside the source message, or one that a helper made and owns here.
struct PtrOrUnique {
  google::protobuf::Message* ptr = nullptr;
  std::unique_ptr<google::protobuf::Message> owned;
};

// The content of an element maps to a message of type `descriptor()`, the schema side. The plain
// helper stores that message itself in the field; others convert it to what the field holds.
// Stateless after construction but for first-use caches, so any thread may use it.
class MsgHelper {
 public:
  explicit MsgHelper(const google::protobuf::Descriptor& schema_type)
      : MsgHelper(schema_type, true) {}
  virtual ~MsgHelper() = default;

  const google::protobuf::Descriptor& descriptor() const { return *descriptor_; }
  // Whether the helper is the plain one, whose Get hands out the stored message itself, so that
  // a caller who reaches that message directly may skip Get.
  bool is_plain() const { return plain_; }
  // An empty message of the schema type, for import to fill.
  std::unique_ptr<google::protobuf::Message> New() const {
    return std::unique_ptr<google::protobuf::Message>(prototype_->New());
  }

  virtual bool Fits(const google::protobuf::FieldDescriptor& field) const;

  // Export: the schema message of the singular field (`index` kSingular) or of its item `index`;
  // -1 when the field is not set or the index is past the end. Other results come from a
  // converter; `out` then holds what it made.
  virtual ResultType Get(google::protobuf::Message& message,
                         const google::protobuf::FieldDescriptor& field, int index,
                         PtrOrUnique& out) const;

  // Import: stores `value`, a message of the schema type, in the singular field or as one more
  // item. On any result but 1 the field is left as it was.
  virtual ResultType Put(std::unique_ptr<google::protobuf::Message> value,
                         google::protobuf::Message& message,
                         const google::protobuf::FieldDescriptor& field) const;

  // The order in which to export the items of a repeated field: empty for their own order, else
  // one index for each item.
  virtual std::vector<int> ExportOrder(const google::protobuf::Message& message,
                                       const google::protobuf::FieldDescriptor& field) const;

 protected:
  // For the helpers that convert: `plain` false.
  MsgHelper(const google::protobuf::Descriptor& schema_type, bool plain);

 private:
  const google::protobuf::Descriptor* descriptor_;
  const google::protobuf::Message* prototype_;
  bool plain_;
};

// How a converting helper relates the `val` of the schema message to the stored value.
enum class MsgConversion {
  kEmptyAsBool,   // A marker element without content as a BoolValue: present is true.
  kBoolProperty,  // `val` as a BoolValue; an element without it is true.
  kIntProperty,   // `val` as an Int32Value; without it 0.
  kFontSize,      // A double `val` truncated toward zero into an Int32Value.
  kFontName,      // `val` as a StringValue; without it empty.
  kSameVal,       // `val` copied into the `val` of another message; without it 0.
  kIdString,      // An integer `val` as the decimal text in the `val` of another message.
  kEnumVal,       // An enum `val` as an enum field.
};

// A field whose type is not the schema type: a wrapper value, another message or an enum.
class ConvertingMsgHelper : public MsgHelper {
 public:
  // `stored` is the message the field holds, null for kEnumVal.
  ConvertingMsgHelper(const google::protobuf::Descriptor& schema_type,
                      const google::protobuf::Descriptor* stored, MsgConversion conversion);

  bool Fits(const google::protobuf::FieldDescriptor& field) const override;
  ResultType Get(google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field,
                 int index, PtrOrUnique& out) const override;
  ResultType Put(std::unique_ptr<google::protobuf::Message> value,
                 google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override;

 private:
  ResultType ToStored(const google::protobuf::Message& schema,
                      google::protobuf::Message& stored) const;
  ResultType FromStored(const google::protobuf::Message& stored,
                        google::protobuf::Message& schema) const;

  const google::protobuf::Descriptor* stored_;
  MsgConversion conversion_;
  const google::protobuf::FieldDescriptor* schema_val_;  // Null for kEmptyAsBool.
  const google::protobuf::FieldDescriptor* stored_val_;  // Of kSameVal and kIdString.
};

// The member of a map's value message that holds its key.
struct MapKey {
  const google::protobuf::FieldDescriptor* field = nullptr;
  const StrHelper* helper = nullptr;
};

// A map from key texts to messages, written as a sequence of elements that each carry their key as
// a member (`keyName`). An enum key is held as the name of its value ("STHdrFtr_default"). Items
// are exported in the order of their keys, numbers by value, so that the output does not depend on
// the map's order.
class MapByKeyHelper : public MsgHelper {
 public:
  // Finds the key member of the value type; called once, on first use.
  using FindKey = MapKey (*)(const google::protobuf::Descriptor& value_type,
                             std::string_view key_name);

  // An element whose key is absent, or no literal of an enum key's type, goes under `key_fallback`
  // and takes it as its key; without a fallback it is dropped.
  MapByKeyHelper(const google::protobuf::Descriptor& value_type, std::string key_name,
                 FindKey find_key, std::string key_fallback = {})
      : MsgHelper(value_type, false),
        key_name_(std::move(key_name)),
        key_fallback_(std::move(key_fallback)),
        find_key_(find_key) {}

  bool Fits(const google::protobuf::FieldDescriptor& field) const override;
  ResultType Get(google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field,
                 int index, PtrOrUnique& out) const override;
  // Adds an entry under the value's key, or its fallback; -1 when the key member is unknown or an
  // enum key has no value of that literal and there is no fallback.
  ResultType Put(std::unique_ptr<google::protobuf::Message> value,
                 google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor& field) const override;
  std::vector<int> ExportOrder(const google::protobuf::Message& message,
                               const google::protobuf::FieldDescriptor& field) const override;

 private:
  const MapKey& Key() const;

  std::string key_name_;
  std::string key_fallback_;
  FindKey find_key_;
  mutable std::atomic<const MapKey*> key_{nullptr};
};

}  // namespace brevane::docs::ooxml::rio
