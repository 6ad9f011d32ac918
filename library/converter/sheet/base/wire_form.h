// A check of stored messages that reads the bytes of a sheet's cells and values without parsing
// them: a large sheet is checked to read before it is applied, and a parse builds each cell's and
// each value's messages only to drop them.
#pragma once

#include <google/protobuf/descriptor.h>

#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

namespace brevane::docs::converter::sheet {

// The wire forms of some message types and of every message type that their fields reach, made
// from their descriptors.
class WireForms {
 public:
  struct Form;

  explicit WireForms(std::span<const google::protobuf::Descriptor* const> types);
  WireForms(const WireForms&) = delete;
  WireForms& operator=(const WireForms&) = delete;
  ~WireForms();

  // The form of `type`, if it is one of those given or reached, else null.
  const Form* Find(const google::protobuf::Descriptor& type) const;

  // True only when `bytes` surely parse as a message of `form`: every record a field that its type
  // declares, with the wire type of the field's kind, each varint, number and size complete, each
  // text UTF-8, each message of its own form. False leaves the answer to a parse, which reads
  // packed lists, maps, groups, fields it does not know and deep nesting too.
  static bool Has(std::string_view bytes, const Form& form);

 private:
  const Form* Make(const google::protobuf::Descriptor& type);

  std::unordered_map<const google::protobuf::Descriptor*, std::unique_ptr<Form>> forms_;
};

}  // namespace brevane::docs::converter::sheet
