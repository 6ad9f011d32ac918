// Model and option files: plain file functions, and the converters between messages and their
// JSON and bytes forms. A model file is JSON when its first byte other than spaces and the bytes of
// a UTF-8 byte-order mark is "{", and protobuf bytes otherwise.
#pragma once

#include <google/protobuf/message.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// The writers replace the file as a whole: a reader sees the old file or the new one, and a failure
// leaves the old one. They return false when the file cannot be written.
bool WriteJsonToFile(const std::string& path, std::string_view text);
// Writes `content` whole to `path`, as WriteJsonToFile does. A failure answers `code` with
// `text`, when the command fixes one, followed by which path could not be written and why.
ErrorRef WriteResultFile(const std::string& path, std::string_view content, int32_t code,
                         std::string_view text = {});
// The same for the bytes of `content`, which it consumes.
ErrorRef WriteResultFile(const std::string& path, nio::Buffer content, int32_t code,
                         std::string_view text = {});
// A model or option file at `path` that cannot be used: `code` (1003, 1004, 1005, 1007 or 1085)
// with words that name the file and say why, after `text` when the command fixes one.
ErrorRef UnusableFile(int32_t code, const std::string& path, std::string_view text = {});
// A file at `path` whose JSON is not a `message`: 1001 with words that name the file and give the
// parser's reason, `parsed` (what JsonToPb answered), after `text` when the command fixes one.
ErrorRef UnparsedJsonFile(const std::string& path, const google::protobuf::Message& message,
                          const ErrorRef& parsed, std::string_view text = {});
// `content`, the JSON read whole from the option file at `path`, into `message`, unknown members
// skipped or refused as `ignore_unknown` says. A file that is empty, or white space only, or that
// is not the message answers `code` with words that name the file and say which (the parser's
// reason for the second), after `text` when the command fixes one.
ErrorRef ParseOptionFile(const std::string& path, std::string_view content, bool ignore_unknown,
                         google::protobuf::Message& message, int32_t code,
                         std::string_view text = {});
// A model file at `path` that reads as its message but, as a model of another kind or a damaged
// one, `holds` what no model of the command's kind does ("no slide master, which every
// presentation has"): `code` with words that name the file and say so, after `text` when the
// command fixes one.
ErrorRef ForeignModelFile(int32_t code, const std::string& path, std::string_view holds,
                          std::string_view text = {});
// The code of a model file at `path` that is not the message it should hold: 1001 when it is
// JSON, 1003 when it is bytes.
int32_t UnreadModelCode(const std::string& path);
// Adds to the end, with no separator.
bool AppendJsonToFile(const std::string& path, std::string_view text);

// The readers return false when the file cannot be read, leaving the output as it was.
// ReadJsonFromFile appends the whole file to `text`; ReadBytesFromFile makes `bytes` the file.
bool ReadJsonFromFile(const std::string& path, std::string& text);
bool ReadBytesFromFile(const std::string& path, std::string& bytes);
// The whole option file at `path` (res_path, wm_path and the like) into `text`, which it replaces.
// A file that cannot be read answers `code` as UnusableFile does, and one longer than
// limits::kMaxOptionFileSize `code` with OptionFileTooLong's words, each after `prefix` when the
// command fixes a text; no more than one byte past the limit is read.
ErrorRef ReadOptionText(const std::string& path, std::string& text, int32_t code,
                        std::string_view prefix = {});
// Why an option file longer than limits::kMaxOptionFileSize is not read.
std::string OptionFileTooLong();
// One entry per line, empty lines included, without the line feeds.
bool ReadMultiJsonFromFile(const std::string& path, std::vector<std::string>& lines);

// The first byte that is neither a space nor a byte of a byte-order mark; for a file of nothing
// else, the last byte, or 0 when it is empty. 1007 when the file cannot be opened.
ErrorOr<unsigned char> GetFirstValidCharFromFile(const std::string& path);

// Compact JSON, enum values by name. 1000 with the library's text.
ErrorOr<std::string> PbToJson(const google::protobuf::Message& message, bool print_defaults,
                              bool keep_field_names);
// 1002.
ErrorOr<std::vector<char>> PbToBytes(const google::protobuf::Message& message);
// Into `message`, which is cleared first. A leading byte-order mark is passed over. 1001 with the
// library's reason, which never quotes the text's bytes; unknown members are skipped or refused as
// `ignore_unknown` says.
ErrorRef JsonToPb(std::string_view text, bool ignore_unknown, google::protobuf::Message& message);
// 1003.
ErrorRef BytesToPb(std::span<const char> bytes, google::protobuf::Message& message);

// The content of a model file: JSON when its first byte other than white space is "{", else
// bytes; as JsonToPb or BytesToPb.
ErrorRef ModelContentToPb(std::string_view content, bool ignore_unknown,
                          google::protobuf::Message& message);

// 1005 when unreadable, 1085 when empty, 1001 (UnparsedJsonFile) when it is not the message.
ErrorRef ReadPbFromJsonFile(const std::string& path, bool ignore_unknown,
                            google::protobuf::Message& message);
// As ReadPbFromJsonFile, for an option file, which is small: a file that the protobuf library
// reads but that is no instance of `message` (a key written twice in one object, a list where an
// object belongs) answers 1001 too.
ErrorRef ReadOptionFile(const std::string& path, bool ignore_unknown,
                        google::protobuf::Message& message);
// JSON or bytes by the first byte: 1007 when the file cannot be opened, 1004 or 1005 when it cannot
// be read, 1085 when empty, 1001 (UnparsedJsonFile) or 1003 when it is not the message.
ErrorRef ReadPbFromFile(const std::string& path, bool ignore_unknown,
                        google::protobuf::Message& message);

// 1008 or 1009 when the file cannot be written, and the converter's code with no message when the
// message cannot be turned into bytes or JSON.
ErrorRef WritePbBytesFile(const google::protobuf::Message& message, const std::string& path);
// The JSON is made as it is written, so that it is never held whole beside the message. A failure
// answers 1009 with `text`, when the command fixes one, as WriteResultFile does.
ErrorRef WritePbJsonFile(const google::protobuf::Message& message, const std::string& path,
                         bool print_defaults, bool keep_field_names, std::string_view text = {});
// A job's model file: `message` written to `path` as compact JSON for the job's `out_type` 1 and as
// bytes for 2, as the two writers above do; 1052 (UnknownOutType) for any other out type.
ErrorRef WriteModelFile(const google::protobuf::Message& message, const std::string& path,
                        const Opts& opts);

// Where WriteJsonFile's writer puts the file's text: it goes to the file in pieces as it is made.
class JsonStream {
 public:
  // Appends `message` as compact JSON, enum values by name, as PbToJson writes it; the converter's
  // code, with the library's text, when it cannot be turned into JSON.
  ErrorRef Message(const google::protobuf::Message& message, bool print_defaults = false,
                   bool keep_field_names = false);
  // Appends the message of `type` whose serialisation is `bytes`, as Message does: one of the many
  // small messages of a model, each made whole before it is written.
  ErrorRef Record(const google::protobuf::Descriptor& type, std::string_view bytes);
  // Appends `text` as it stands.
  ErrorRef Text(std::string_view text);

 private:
  friend ErrorRef WriteJsonFile(const std::string& path, int32_t code, std::string_view text,
                                const std::function<ErrorRef(JsonStream& stream)>& fill);
  JsonStream(const nio::Sink& sink, bool whole) : sink_(sink), whole_(whole) {}
  // Writes the gathered text down; false, with the sink's failure kept, when it cannot.
  bool Drain(std::string_view text);
  // Writes the gathered text down once there is enough of it.
  ErrorRef DrainWhenFull();
  ErrorRef Finish();

  const nio::Sink& sink_;
  // Whether each message is made whole before it is written: the way for a message that the
  // compact writer leaves to protobuf's printer.
  const bool whole_;
  std::string pending_;
  ErrorRef unwritten_;  // Why the sink took no more.
  bool left_to_protobuf_ = false;
};

// Makes what `fill` writes to its stream the whole content of `path`, replaced as WriteResultFile
// replaces it, without holding the text whole: a failure of `fill` is the answer and writes
// nothing, and one of the file answers `code` with `text`, as WriteResultFile does. `fill` is
// called a second time, from the start, when a Message has to be made by protobuf's printer, which
// Text and Record never need.
ErrorRef WriteJsonFile(const std::string& path, int32_t code, std::string_view text,
                       const std::function<ErrorRef(JsonStream& stream)>& fill);

// The same, giving a new message of type T.
template <typename T>
ErrorOr<T> JsonToPb(std::string_view text, bool ignore_unknown) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(JsonToPb(text, ignore_unknown, *message));
  return MakeOKWithShared(std::move(message));
}
template <typename T>
ErrorOr<T> ParseOptionFile(const std::string& path, std::string_view content, bool ignore_unknown,
                           int32_t code, std::string_view text = {}) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(ParseOptionFile(path, content, ignore_unknown, *message, code, text));
  return MakeOKWithShared(std::move(message));
}
template <typename T>
ErrorOr<T> BytesToPb(std::span<const char> bytes) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(BytesToPb(bytes, *message));
  return MakeOKWithShared(std::move(message));
}
template <typename T>
ErrorOr<T> ReadPbFromJsonFile(const std::string& path, bool ignore_unknown) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(ReadPbFromJsonFile(path, ignore_unknown, *message));
  return MakeOKWithShared(std::move(message));
}
template <typename T>
ErrorOr<T> ReadOptionFile(const std::string& path, bool ignore_unknown) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(ReadOptionFile(path, ignore_unknown, *message));
  return MakeOKWithShared(std::move(message));
}
template <typename T>
ErrorOr<T> ReadPbFromFile(const std::string& path, bool ignore_unknown) {
  auto message = std::make_shared<T>();
  RETURN_IF_ERROR(ReadPbFromFile(path, ignore_unknown, *message));
  return MakeOKWithShared(std::move(message));
}

}  // namespace brevane::docs::converter
