#include "converter/base/model_form.h"

#include <google/protobuf/unknown_field_set.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/text/format.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {
namespace {

bool HasUnknownFields(const google::protobuf::Message& message) {
  return !message.GetReflection()->GetUnknownFields(message).empty();
}

// Code 0, and printed, since the response carries what the job printed and not this error.
ErrorRef NothingWritten(std::string_view message) {
  std::cout << message << std::endl;
  return MakeError(pb::kImpExpOk, message);
}

}  // namespace

ErrorRef ModelFormConverter::JsonToBytes(const Opts& opts) const {
  std::string text;
  if (!ReadJsonFromFile(opts.src_path, text)) {
    return UnusableFile(pb::kReadJsonFileError, opts.src_path, "read pb json fail");
  }
  if (text.empty()) return UnusableFile(pb::kFileEmpty, opts.src_path);
  std::unique_ptr<google::protobuf::Message> model(prototype_.New());
  if (ErrorRef parsed = JsonToPb(text, false, *model)) {
    return UnparsedJsonFile(opts.src_path, *model, parsed);
  }
  if (empty_ != nullptr && empty_(*model)) return NothingWritten("read json file size: empty");
  ErrorOr<std::vector<char>> bytes = PbToBytes(*model);
  if (!bytes.ok()) return MakeError(bytes.code());
  return WriteResultFile(opts.dst_path, {bytes->data(), bytes->size()}, pb::kWiteBinFileError,
                         "write pb bytes fail");
}

ErrorRef ModelFormConverter::BytesToJson(const Opts& opts) const {
  std::string bytes;
  if (!ReadBytesFromFile(opts.src_path, bytes)) {
    return UnusableFile(pb::kReadBytesFileError, opts.src_path, "read pb bytes fail");
  }
  // No bytes are a model of nothing to protobuf, but an empty file is no model file: every reader
  // of one refuses it.
  if (bytes.empty()) return UnusableFile(pb::kFileEmpty, opts.src_path);
  std::unique_ptr<google::protobuf::Message> model(prototype_.New());
  if (BytesToPb(bytes, *model)) {
    if (UnreadModelCode(opts.src_path) == pb::kJsonToPbError) {
      return PathError(pb::kBytesToPbError, opts.src_path, "cannot be used",
                       "it is JSON, which j2b reads; b2j takes protobuf bytes");
    }
    return UnusableFile(pb::kBytesToPbError, opts.src_path);
  }
  // A model of another kind parses too, its own fields kept aside as unknown, and the JSON would
  // be written without them.
  if (HasUnknownFields(*model)) {
    return ForeignModelFile(pb::kBytesToPbError, opts.src_path,
                            Format("fields that no {} has", model->GetDescriptor()->name()));
  }
  if (empty_ != nullptr && empty_(*model)) return NothingWritten("read pb bytes file size: empty");
  return WriteJsonFile(opts.dst_path, pb::kWiteTxtFileError, "write pb json fail",
                       [&](JsonStream& stream) { return stream.Message(*model); });
}

ErrorRef ModelFormConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef ModelFormConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  return direction_ == Direction::kJsonToBytes ? JsonToBytes(*ctx->opts) : BytesToJson(*ctx->opts);
}

ErrorRef ModelDumpConverter::WriteRevision(JsonStream& stream, std::string_view label,
                                           std::string_view bytes, const std::string& path) const {
  std::unique_ptr<google::protobuf::Message> revision(revision_.New());
  // A revision of another kind parses too, its own fields kept aside as unknown.
  if (!revision->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
      HasUnknownFields(*revision)) {
    return MakeError(
        pb::kBytesToPbError,
        Format("a revision of {} does not parse (its line would start \"{}\")", path, label));
  }
  RETURN_IF_ERROR(stream.Text(label));
  RETURN_IF_ERROR(stream.Message(*revision));
  return stream.Text("\n");
}

ErrorRef ModelDumpConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef ModelDumpConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  std::unique_ptr<google::protobuf::Message> file(file_.New());
  if (ErrorRef read = ReadPbFromFile(ctx->opts->src_path, true, *file)) {
    return MakeError(read.code(), read->message);
  }
  const google::protobuf::Descriptor& descriptor = *file->GetDescriptor();
  const google::protobuf::Reflection& reflection = *file->GetReflection();
  // Every model holds a revision of its own, and one of another kind, read as this kind's, holds
  // none or fields that this kind's file has not.
  const google::protobuf::FieldDescriptor* own = descriptor.FindFieldByNumber(1);
  if (HasUnknownFields(*file) || reflection.GetString(*file, own).empty()) {
    return ForeignModelFile(
        UnreadModelCode(ctx->opts->src_path), ctx->opts->src_path,
        Format("no {} revision, which every model of its kind has", own->name()));
  }
  // The map's own order is no order: the pages go by their ids.
  const google::protobuf::FieldDescriptor* pages = descriptor.FindFieldByNumber(2);
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  for (int i = 0; i < reflection.FieldSize(*file, pages); ++i) {
    const google::protobuf::Message& entry = reflection.GetRepeatedMessage(*file, pages, i);
    const google::protobuf::Reflection& entry_reflection = *entry.GetReflection();
    const google::protobuf::Descriptor& entry_descriptor = *entry.GetDescriptor();
    std::string scratch;  // Unused: the fields are plain strings, which are given by reference.
    entries.emplace_back(
        entry_reflection.GetStringReference(entry, entry_descriptor.field(0), &scratch),
        entry_reflection.GetStringReference(entry, entry_descriptor.field(1), &scratch));
  }
  std::ranges::sort(entries);
  const std::string& path = ctx->opts->src_path;
  return WriteJsonFile(
      ctx->opts->dst_path, pb::kWiteTxtFileError, {}, [&](JsonStream& stream) -> ErrorRef {
        std::string scratch;  // Unused, as above.
        RETURN_IF_ERROR(WriteRevision(
            stream, "wb:", reflection.GetStringReference(*file, own, &scratch), path));
        for (const auto& [id, bytes] : entries) {
          RETURN_IF_ERROR(WriteRevision(stream, page_label_, bytes, path));
        }
        const google::protobuf::FieldDescriptor* revisions =
            descriptor.FindFieldByName("revisions");
        for (int i = 0; i < reflection.FieldSize(*file, revisions); ++i) {
          RETURN_IF_ERROR(WriteRevision(
              stream, "revs:", reflection.GetRepeatedStringReference(*file, revisions, i, &scratch),
              path));
        }
        return {};
      });
}

}  // namespace brevane::docs::converter
