// b2j and j2b: a model file from protobuf bytes to JSON and back, carried through unchanged.
#pragma once

#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"
#include "converter/base/file.h"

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

// b2j of spreadsheets and presentations: a text dump of every revision that a model file holds, one
// line of compact JSON each: "wb:" and the model's own revision, then `page_label` and each stored
// page's or sheet's revision in the order of their ids, then "revs:" and each later revision in
// order. The file may be JSON or bytes. Nothing is written unless every revision converts: 1003
// with no message for one that does not parse.
class ModelDumpConverter : public DocConverter {
 public:
  // `file` is the model file's message, whose fields 1 and 2 are the model's own revision and the
  // map of pages or sheets; `revision` the kind's Revision. Both outlive the converter.
  ModelDumpConverter(const google::protobuf::Message& file,
                     const google::protobuf::Message& revision, std::string_view page_label)
      : file_(file), revision_(revision), page_label_(page_label) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  // A line of `label` and the JSON of the revision whose bytes are `bytes`, or 1003 that names the
  // model file at `path` and the line when they are not one.
  ErrorRef WriteRevision(JsonStream& stream, std::string_view label, std::string_view bytes,
                         const std::string& path) const;

  const google::protobuf::Message& file_;
  const google::protobuf::Message& revision_;
  std::string_view page_label_;
};

}  // namespace brevane::docs::converter
