#include "converter/base/model_form.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {
namespace {

// Code 0, and printed, since the response carries what the job printed and not this error.
ErrorRef NothingWritten(std::string_view message) {
  std::cout << message << std::endl;
  return MakeError(pb::kImpExpOk, message);
}

}  // namespace

ErrorRef ModelFormConverter::JsonToBytes(const Opts& opts) const {
  std::string text;
  if (!ReadJsonFromFile(opts.src_path, text)) {
    return MakeError(pb::kReadJsonFileError, "read pb json fail");
  }
  std::unique_ptr<google::protobuf::Message> model(prototype_.New());
  RETURN_IF_ERROR(JsonToPb(text, false, *model));
  if (empty_ != nullptr && empty_(*model)) return NothingWritten("read json file size: empty");
  ErrorOr<std::vector<char>> bytes = PbToBytes(*model);
  if (!bytes.ok()) return MakeError(bytes.code());
  if (!WriteBytesToFile(opts.dst_path, *bytes)) {
    return MakeError(pb::kWiteBinFileError, "write pb bytes fail");
  }
  return {};
}

ErrorRef ModelFormConverter::BytesToJson(const Opts& opts) const {
  std::vector<char> bytes;
  if (!ReadBytesFromFile(opts.src_path, bytes)) {
    return MakeError(pb::kReadBytesFileError, "read pb bytes fail");
  }
  std::unique_ptr<google::protobuf::Message> model(prototype_.New());
  RETURN_IF_ERROR(BytesToPb(bytes, *model));
  if (empty_ != nullptr && empty_(*model)) return NothingWritten("read pb bytes file size: empty");
  ErrorOr<std::string> text = PbToJson(*model, false, false);
  RETURN_IF_ERROR(text);
  if (!WriteJsonToFile(opts.dst_path, *text)) {
    return MakeError(pb::kWiteTxtFileError, "write pb json fail");
  }
  return {};
}

ErrorRef ModelFormConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef ModelFormConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return direction_ == Direction::kJsonToBytes ? JsonToBytes(*ctx->opts) : BytesToJson(*ctx->opts);
}

}  // namespace brevane::docs::converter
