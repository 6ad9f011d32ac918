#include "converter/word/command/revision_form.h"

#include <iostream>
#include <string>
#include <vector>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::word::command {
namespace {

using api::doc::pb::Revision;

// Code 0, and printed, since the response carries what the job printed and not this error.
ErrorRef NothingWritten(std::string_view message) {
  std::cout << message << std::endl;
  return MakeError(pb::kImpExpOk, message);
}

ErrorRef JsonToBytes(const Opts& opts) {
  std::string text;
  if (!ReadJsonFromFile(opts.src_path, text)) {
    return MakeError(pb::kReadJsonFileError, "read pb json fail");
  }
  Revision revision;
  RETURN_IF_ERROR(JsonToPb(text, false, revision));
  if (revision.commands().empty()) return NothingWritten("read json file size: empty");
  ErrorOr<std::vector<char>> bytes = PbToBytes(revision);
  if (!bytes.ok()) return MakeError(bytes.code());
  if (!WriteBytesToFile(opts.dst_path, *bytes)) {
    return MakeError(pb::kWiteBinFileError, "write pb bytes fail");
  }
  return {};
}

ErrorRef BytesToJson(const Opts& opts) {
  std::vector<char> bytes;
  if (!ReadBytesFromFile(opts.src_path, bytes)) {
    return MakeError(pb::kReadBytesFileError, "read pb bytes fail");
  }
  Revision revision;
  RETURN_IF_ERROR(BytesToPb(bytes, revision));
  if (revision.commands().empty()) return NothingWritten("read pb bytes file size: empty");
  ErrorOr<std::string> text = PbToJson(revision, false, false);
  RETURN_IF_ERROR(text);
  if (!WriteJsonToFile(opts.dst_path, *text)) {
    return MakeError(pb::kWiteTxtFileError, "write pb json fail");
  }
  return {};
}

}  // namespace

ErrorRef RevisionFormConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef RevisionFormConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return direction_ == Direction::kJsonToBytes ? JsonToBytes(*ctx->opts) : BytesToJson(*ctx->opts);
}

}  // namespace brevane::docs::converter::word::command
