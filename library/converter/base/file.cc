#include "converter/base/file.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver.h>
#include <google/protobuf/util/type_resolver_util.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "converter/base/check_paths.h"
#include "converter/base/json_writer.h"

namespace brevane::docs::converter {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSkippedLeadingByte(unsigned char byte) {
  return byte == ' ' || byte == 0xEF || byte == 0xBB || byte == 0xBF;
}

// What the JSON parser is to see: the text without the spaces and byte-order marks before it.
std::string_view WithoutLeadingMarks(std::string_view text) {
  while (true) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
    } else {
      return text;
    }
  }
}

// The reason that the JSON parser gives, fit to be shown: its first line, without the lines of the
// file's text that follow it, and with a "?" for each control character or malformed byte that a
// member's name or value may have brought into it.
std::string ParserReason(std::string_view message) {
  std::string reason =
      lexconv::ToU8String(lexconv::ToU16StringReplacing(message.substr(0, message.find('\n'))));
  for (char& c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return reason;
}

// A file at `path` whose JSON is not a `message`, as `parsed` (what JsonToPb answered) says.
ErrorRef NotTheMessage(int32_t code, const std::string& path,
                       const google::protobuf::Message& message, const ErrorRef& parsed,
                       std::string_view text) {
  return PathError(
      code, path, "cannot be used",
      Format("it does not read as {} JSON: {}", message.GetDescriptor()->name(), parsed->message),
      text);
}

constexpr char kTypeUrlPrefix[] = "type.googleapis.com";

// The message's bytes with the entries of every map in the order of their keys, so that one model
// always gives one file: protobuf's own order of map entries changes from run to run. False when
// the message is too large to be serialised.
template <typename Bytes>
bool SerializeDeterministically(const google::protobuf::Message& message, Bytes& bytes) {
  // Sizing a model walks all of it, so it is done once: the writing reuses the sizes it cached.
  const size_t size = message.ByteSizeLong();
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  bytes.resize(size);
  google::protobuf::io::ArrayOutputStream array(bytes.data(), static_cast<int>(size));
  google::protobuf::io::CodedOutputStream stream(&array);
  stream.SetSerializationDeterministic(true);
  message.SerializeWithCachedSizes(&stream);
  return !stream.HadError();
}

// The resolver of every message type that the program was built with; it keeps no state.
google::protobuf::util::TypeResolver& GeneratedTypeResolver() {
  static auto* resolver = google::protobuf::util::NewTypeResolverForDescriptorPool(
      kTypeUrlPrefix, google::protobuf::DescriptorPool::generated_pool());
  return *resolver;
}

bool WriteWhole(std::string_view tag, const std::string& path, std::string_view content) {
  if (nio::WriteFileAtomically(nio::Path(path), content).ok()) return true;
  LogPrint(LogLevel::kDebug, tag, "Write file to {} error.", path);
  return false;
}

}  // namespace

bool WriteJsonToFile(const std::string& path, std::string_view text) {
  return WriteWhole("WriteJsonToFile", path, text);
}

ErrorRef WriteResultFile(const std::string& path, std::string_view content, int32_t code,
                         std::string_view text) {
  return WriteResultFile(path, nio::Buffer::Wrap(content.data(), std::ssize(content)), code, text);
}

ErrorRef WriteResultFile(const std::string& path, nio::Buffer content, int32_t code,
                         std::string_view text) {
  ErrorOr<void> written = nio::WriteFileAtomically(nio::Path(path), content);
  if (written.ok()) return {};
  return PathError(code, path, "cannot be written", written.error->message, text);
}

ErrorRef UnusableFile(int32_t code, const std::string& path, std::string_view text) {
  std::string_view why;
  switch (code) {
    case pb::kFileEmpty:
      why = "it is empty";
      break;
    case pb::kBytesToPbError:
      why = "it is neither JSON nor the protobuf bytes of the message it should hold";
      break;
    default:
      why = nio::GetLocalFileSystem().FileExists(nio::Path(path)).GetOr(false)
                ? "it cannot be read"
                : "it does not exist";
  }
  return PathError(code, path, "cannot be used", why, text);
}

ErrorRef UnparsedJsonFile(const std::string& path, const google::protobuf::Message& message,
                          const ErrorRef& parsed, std::string_view text) {
  return NotTheMessage(pb::kJsonToPbError, path, message, parsed, text);
}

ErrorRef ParseOptionFile(const std::string& path, std::string_view content, bool ignore_unknown,
                         google::protobuf::Message& message, int32_t code, std::string_view text) {
  if (WithoutLeadingMarks(content).find_first_not_of(" \t\r\n") == std::string_view::npos) {
    message.Clear();
    return PathError(code, path, "cannot be used", "it is empty", text);
  }
  ErrorRef parsed = JsonToPb(content, ignore_unknown, message);
  if (parsed) return NotTheMessage(code, path, message, parsed, text);
  return {};
}

ErrorRef ForeignModelFile(int32_t code, const std::string& path, std::string_view holds,
                          std::string_view text) {
  return PathError(code, path, "cannot be used",
                   Format("it holds {}: it is a model of another kind, or a damaged one", holds),
                   text);
}

int32_t UnreadModelCode(const std::string& path) {
  ErrorOr<unsigned char> first = GetFirstValidCharFromFile(path);
  return first.ok() && *first == '{' ? pb::kJsonToPbError : pb::kBytesToPbError;
}

bool AppendJsonToFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.flush()) return true;
  LogPrint(LogLevel::kDebug, "AppendJsonToFile", "Write file to {} error.", path);
  return false;
}

bool ReadJsonFromFile(const std::string& path, std::string& text) {
  ErrorOr<std::string> content = nio::ReadFile(nio::Path(path));
  if (!content.ok()) {
    LogPrint(LogLevel::kDebug, "ReadJsonFromFile", "Read file from {} error.", path);
    return false;
  }
  text += *content;
  return true;
}

bool ReadBytesFromFile(const std::string& path, std::string& bytes) {
  ErrorOr<std::string> content = nio::ReadFile(nio::Path(path));
  if (!content.ok()) {
    LogPrint(LogLevel::kDebug, "ReadBytesFromFile", "Read file from {} error.", path);
    return false;
  }
  bytes = std::move(*content);
  return true;
}

bool ReadMultiJsonFromFile(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    LogPrint(LogLevel::kDebug, "ReadMultiJsonFromFile", "Read file from {} error.", path);
    return false;
  }
  for (std::string line; std::getline(file, line);) lines.push_back(std::move(line));
  return true;
}

ErrorOr<unsigned char> GetFirstValidCharFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return UnusableFile(pb::kFileOpenError, path);
  unsigned char last = 0;
  for (char byte; file.get(byte);) {
    last = static_cast<unsigned char>(byte);
    if (!IsSkippedLeadingByte(last)) break;
  }
  return last;
}

ErrorOr<std::string> PbToJson(const google::protobuf::Message& message, bool print_defaults,
                              bool keep_field_names) {
  google::protobuf::util::JsonPrintOptions options;
  options.always_print_primitive_fields = print_defaults;
  options.preserve_proto_field_names = keep_field_names;
  std::string bytes;
  if (!SerializeDeterministically(message, bytes)) {
    return MakeError(pb::kPbToJsonError, "message too large");
  }
  // The printers write the entries of a map in the order of the bytes they read.
  std::string text;
  const google::protobuf::Descriptor* type = message.GetDescriptor();
  if (!print_defaults && WriteCompactJson(*type, bytes, keep_field_names, text)) return text;
  text.clear();
  google::protobuf::util::TypeResolver* resolver = &GeneratedTypeResolver();
  std::unique_ptr<google::protobuf::util::TypeResolver> own_resolver;
  if (type->file()->pool() != google::protobuf::DescriptorPool::generated_pool()) {
    own_resolver.reset(google::protobuf::util::NewTypeResolverForDescriptorPool(
        kTypeUrlPrefix, type->file()->pool()));
    resolver = own_resolver.get();
  }
  auto status = google::protobuf::util::BinaryToJsonString(
      resolver, std::string(kTypeUrlPrefix) + "/" + type->full_name(), bytes, &text, options);
  if (!status.ok()) return MakeError(pb::kPbToJsonError, status.ToString());
  return text;
}

ErrorOr<std::vector<char>> PbToBytes(const google::protobuf::Message& message) {
  std::vector<char> bytes;
  if (!SerializeDeterministically(message, bytes)) return MakeError(pb::kPbToBytesError);
  return bytes;
}

ErrorRef JsonToPb(std::string_view text, bool ignore_unknown, google::protobuf::Message& message) {
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = ignore_unknown;
  message.Clear();
  auto status =
      google::protobuf::util::JsonStringToMessage(WithoutLeadingMarks(text), &message, options);
  if (!status.ok()) {
    return MakeError(pb::kJsonToPbError,
                     ParserReason({status.message().data(), status.message().size()}));
  }
  return {};
}

ErrorRef BytesToPb(std::span<const char> bytes, google::protobuf::Message& message) {
  if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return MakeError(pb::kBytesToPbError);
  }
  return {};
}

ErrorRef ReadPbFromJsonFile(const std::string& path, bool ignore_unknown,
                            google::protobuf::Message& message) {
  std::string text;
  if (!ReadJsonFromFile(path, text)) return UnusableFile(pb::kReadJsonFileError, path);
  if (text.empty()) return UnusableFile(pb::kFileEmpty, path);
  ErrorRef parsed = JsonToPb(text, ignore_unknown, message);
  if (parsed) return UnparsedJsonFile(path, message, parsed);
  return {};
}

ErrorRef ModelContentToPb(std::string_view content, bool ignore_unknown,
                          google::protobuf::Message& message) {
  const size_t first = content.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && content[first] == '{') {
    return JsonToPb(content, ignore_unknown, message);
  }
  return BytesToPb(std::span(content.data(), content.size()), message);
}

ErrorRef ReadPbFromFile(const std::string& path, bool ignore_unknown,
                        google::protobuf::Message& message) {
  ErrorOr<unsigned char> first = GetFirstValidCharFromFile(path);
  RETURN_IF_ERROR(first);
  if (*first == '{') return ReadPbFromJsonFile(path, ignore_unknown, message);
  std::string bytes;
  if (!ReadBytesFromFile(path, bytes)) return UnusableFile(pb::kReadBytesFileError, path);
  if (bytes.empty()) return UnusableFile(pb::kFileEmpty, path);
  if (BytesToPb(bytes, message)) return UnusableFile(pb::kBytesToPbError, path);
  return {};
}

ErrorRef WritePbBytesFile(const google::protobuf::Message& message, const std::string& path) {
  ErrorOr<std::vector<char>> bytes = PbToBytes(message);
  if (!bytes.ok()) return MakeError(bytes.code());
  return WriteResultFile(path, {bytes->data(), bytes->size()}, pb::kWiteBinFileError);
}

ErrorRef WritePbJsonFile(const google::protobuf::Message& message, const std::string& path,
                         bool print_defaults, bool keep_field_names) {
  ErrorOr<std::string> text = PbToJson(message, print_defaults, keep_field_names);
  if (!text.ok()) return MakeError(text.code());
  return WriteResultFile(path, *text, pb::kWiteTxtFileError);
}

ErrorRef WriteModelFile(const google::protobuf::Message& message, const std::string& path,
                        const Opts& opts) {
  switch (static_cast<OutType>(opts.out_type)) {
    case OutType::kJson:
      return WritePbJsonFile(message, path, false, false);
    case OutType::kBytes:
      return WritePbBytesFile(message, path);
    default:
      return UnknownOutType(opts);
  }
}

}  // namespace brevane::docs::converter
