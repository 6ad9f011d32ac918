// b2j and j2b: a model file from protobuf bytes to JSON and back, carried through unchanged.
#pragma once

#include <google/protobuf/message.h>

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter {

// Needs `src_path` and `dst_path`. A model that `empty` says holds nothing is not written: the
// answer is code 0 with a message that says so, and the message is also printed, so that the
// response shows it.
class ModelFormConverter : public DocConverter {
 public:
  enum class Direction { kJsonToBytes, kBytesToJson };
  using EmptyTest = bool (*)(const google::protobuf::Message& model);

  // `prototype` is the model file's message, which outlives the converter.
  ModelFormConverter(Direction direction, const google::protobuf::Message& prototype,
                     EmptyTest empty = nullptr)
      : direction_(direction), prototype_(prototype), empty_(empty) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  ErrorRef JsonToBytes(const Opts& opts) const;
  ErrorRef BytesToJson(const Opts& opts) const;

  Direction direction_;
  const google::protobuf::Message& prototype_;
  EmptyTest empty_;
};

}  // namespace brevane::docs::converter
