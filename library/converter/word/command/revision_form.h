// j2b and b2j: a word model file from JSON to protobuf bytes and back, carried through unchanged.
#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// Needs `src_path` and `dst_path`. A revision without commands is not written: the answer is code 0
// with a message that says so, and the message is also printed, so that the response shows it.
class RevisionFormConverter : public DocConverter {
 public:
  enum class Direction { kJsonToBytes, kBytesToJson };

  explicit RevisionFormConverter(Direction direction) : direction_(direction) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  Direction direction_;
};

class Json2ByteConverter final : public RevisionFormConverter {
 public:
  Json2ByteConverter() : RevisionFormConverter(Direction::kJsonToBytes) {}
};

class Byte2JsonConverter final : public RevisionFormConverter {
 public:
  Byte2JsonConverter() : RevisionFormConverter(Direction::kBytesToJson) {}
};

}  // namespace brevane::docs::converter::word::command
