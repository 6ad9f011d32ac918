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
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/json/json.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/limits/limits.h"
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

// How deeply an option file's values may nest: as deeply as the protobuf library's JSON parser
// reads them.
constexpr size_t kOptionFileDepth = 100;

// What the protobuf library reads past in an option file, so that a file that is no instance of
// its message still answers 0: a key written twice in one object, of which the last wins, and an
// array where a list's element, a message, belongs, read as an empty message.
class OptionFileShape : public json::JsonEvents {
 public:
  explicit OptionFileShape(const google::protobuf::Descriptor& message) : root_(message) {}

  bool Value(json::JsonValueType type) override {
    const bool container =
        type == json::JsonValueType::kObject || type == json::JsonValueType::kArray;
    Frame next = Expected();
    // A scalar where an object belongs, the protobuf library refuses itself.
    const bool structured = next.kind == Frame::kMessage || next.kind == Frame::kMap;
    if (type != json::JsonValueType::kNull &&
        ((structured && type == json::JsonValueType::kArray) ||
         (next.kind == Frame::kList && type != json::JsonValueType::kArray))) {
      fault_ = Format("{} holds {} where {} belongs", Where(), Kind(type), next.what);
      return false;
    }
    if (!container) return true;
    if (next.kind == Frame::kScalar) next.kind = Frame::kAny;
    if (frames_.size() == kOptionFileDepth) {
      fault_ = Format("its values nest deeper than {}", kOptionFileDepth);
      return false;
    }
    frames_.push_back(std::move(next));
    return true;
  }

  bool Key(std::string_view key) override {
    Frame& frame = frames_.back();
    if (!frame.keys.emplace(key).second) {
      fault_ = Format("it names \"{}\" twice in one object", Shown(key));
      return false;
    }
    frame.member = nullptr;
    if (frame.kind == Frame::kMessage) {
      // The option messages have a few fields each.
      for (int i = 0; i < frame.message->field_count() && frame.member == nullptr; ++i) {
        const google::protobuf::FieldDescriptor* field = frame.message->field(i);
        if (field->json_name() == key || field->name() == key) frame.member = field;
      }
    }
    frame.key = key;
    return true;
  }

  bool End() override {
    frames_.pop_back();
    return true;
  }

  const std::string& fault() const { return fault_; }

 private:
  struct Frame {
    enum Kind { kMessage, kMap, kList, kScalar, kAny } kind = kAny;
    const google::protobuf::Descriptor* message = nullptr;     // kMessage
    const google::protobuf::FieldDescriptor* field = nullptr;  // kMap, kList: whose they are
    std::string what;  // What the value is, for a fault: "a list", "an Anchor".
    std::set<std::string, std::less<>> keys;
    const google::protobuf::FieldDescriptor* member = nullptr;  // Of the last key, if known.
    std::string key;
  };

  // Whether the JSON of `field`'s values is the protobuf library's own: the well-known types
  // (wrappers, Struct, Any, times) have forms of their own.
  static bool IsPlainMessage(const google::protobuf::FieldDescriptor& field) {
    return field.cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE &&
           field.message_type()->file()->package() != "google.protobuf";
  }

  static Frame ValueOf(const google::protobuf::FieldDescriptor& field) {
    if (!IsPlainMessage(field)) return {.kind = Frame::kScalar};
    return {.kind = Frame::kMessage,
            .message = field.message_type(),
            .what = Format("an object ({})", field.message_type()->name())};
  }

  // What the value that begins now must be.
  Frame Expected() const {
    if (frames_.empty()) return {.kind = Frame::kMessage, .message = &root_, .what = "an object"};
    const Frame& frame = frames_.back();
    switch (frame.kind) {
      case Frame::kMessage: {
        const google::protobuf::FieldDescriptor* field = frame.member;
        if (field == nullptr) return {};
        if (field->is_map()) return {.kind = Frame::kMap, .field = field, .what = "an object"};
        if (field->is_repeated()) return {.kind = Frame::kList, .field = field, .what = "a list"};
        return ValueOf(*field);
      }
      case Frame::kMap:
        return ValueOf(*frame.field->message_type()->map_value());
      case Frame::kList:
        return ValueOf(*frame.field);
      default:
        return {};
    }
  }

  // Where the value that begins now is.
  std::string Where() const {
    if (frames_.empty()) return "the file";
    const Frame& frame = frames_.back();
    if (frame.kind == Frame::kList) return Format("the list {}", frame.field->json_name());
    return Format("the member {}", Shown(frame.key));
  }

  static std::string_view Kind(json::JsonValueType type) {
    switch (type) {
      case json::JsonValueType::kObject:
        return "an object";
      case json::JsonValueType::kArray:
        return "a list";
      case json::JsonValueType::kString:
        return "a text";
      case json::JsonValueType::kBoolean:
        return "true or false";
      default:
        return "a number";
    }
  }

  // A key fit to be named in a message: its first characters, each control character as "?".
  static std::string Shown(std::string_view key) {
    constexpr size_t kShown = 40;
    std::string shown(key.substr(0, kShown));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return key.size() > kShown ? shown + "..." : shown;
  }

  const google::protobuf::Descriptor& root_;
  std::vector<Frame> frames_;
  std::string fault_;
};

// The option file's JSON as OptionFileShape checks it, then as JsonToPb reads it.
ErrorRef OptionJsonToPb(std::string_view text, bool ignore_unknown,
                        google::protobuf::Message& message) {
  OptionFileShape shape(*message.GetDescriptor());
  ErrorRef visited = json::VisitJson(WithoutLeadingMarks(text), shape);
  if (!shape.fault().empty()) {
    message.Clear();
    return MakeError(pb::kJsonToPbError, shape.fault());
  }
  static_cast<void>(visited);  // What is no JSON, the protobuf library words.
  return JsonToPb(text, ignore_unknown, message);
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
  ErrorRef parsed = OptionJsonToPb(content, ignore_unknown, message);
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

ErrorRef ReadOptionText(const std::string& path, std::string& text, int32_t code,
                        std::string_view prefix) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return UnusableFile(code, path, prefix);
  std::string read;
  constexpr size_t kBlock = 64 << 10;
  // One byte past the limit tells a file that is too long, also one that grew since the job began.
  while (file && read.size() <= limits::kMaxOptionFileSize) {
    const size_t at = read.size();
    read.resize(at + kBlock);
    file.read(read.data() + at, kBlock);
    read.resize(at + static_cast<size_t>(file.gcount()));
  }
  if (file.bad()) return UnusableFile(code, path, prefix);
  if (read.size() > limits::kMaxOptionFileSize) {
    return PathError(code, path, "cannot be read", OptionFileTooLong(), prefix);
  }
  text = std::move(read);
  return {};
}

std::string OptionFileTooLong() {
  return Format("it is longer than {} bytes ({} MiB), which no option file needs",
                limits::kMaxOptionFileSize, limits::kMaxOptionFileSize >> 20);
}

bool ReadMultiJsonFromFile(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    LogPrint(LogLevel::kDebug, "ReadMultiJsonFromFile", "Read file from {} error.", path);
    return false;
  }
  // A line that memory runs out for fails the job as memory that runs out anywhere does, where
  // the stream would otherwise end the reading there as if the file ended.
  file.exceptions(std::ios::badbit);
  try {
    for (std::string line; std::getline(file, line);) lines.push_back(std::move(line));
  } catch (const std::ios_base::failure&) {
    LogPrint(LogLevel::kDebug, "ReadMultiJsonFromFile", "Read file from {} error.", path);
    return false;
  }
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

namespace {

// The JSON of the message of `type` whose bytes are `bytes`, by protobuf's printer.
ErrorOr<std::string> ProtobufJson(const google::protobuf::Descriptor& type, std::string_view bytes,
                                  bool print_defaults, bool keep_field_names) {
  google::protobuf::util::JsonPrintOptions options;
  options.always_print_primitive_fields = print_defaults;
  options.preserve_proto_field_names = keep_field_names;
  google::protobuf::util::TypeResolver* resolver = &GeneratedTypeResolver();
  std::unique_ptr<google::protobuf::util::TypeResolver> own_resolver;
  if (type.file()->pool() != google::protobuf::DescriptorPool::generated_pool()) {
    own_resolver.reset(google::protobuf::util::NewTypeResolverForDescriptorPool(
        kTypeUrlPrefix, type.file()->pool()));
    resolver = own_resolver.get();
  }
  std::string text;
  const std::string url = std::string(kTypeUrlPrefix) + "/" + type.full_name();
  const std::string binary(bytes);
  auto status = EndingJobWhereMemoryRunsOut([&] {
    return google::protobuf::util::BinaryToJsonString(resolver, url, binary, &text, options);
  });
  if (!status.ok()) return MakeError(pb::kPbToJsonError, status.ToString());
  return text;
}

ErrorRef TooLargeForJson() { return MakeError(pb::kPbToJsonError, "message too large"); }

}  // namespace

ErrorOr<std::string> PbToJson(const google::protobuf::Message& message, bool print_defaults,
                              bool keep_field_names) {
  std::string bytes;
  if (!SerializeDeterministically(message, bytes)) return TooLargeForJson();
  // The printers write the entries of a map in the order of the bytes they read.
  std::string text;
  const google::protobuf::Descriptor& type = *message.GetDescriptor();
  if (!print_defaults && WriteCompactJson(type, bytes, keep_field_names, text)) return text;
  return ProtobufJson(type, bytes, print_defaults, keep_field_names);
}

ErrorRef JsonStream::Message(const google::protobuf::Message& message, bool print_defaults,
                             bool keep_field_names) {
  std::string bytes;
  if (!SerializeDeterministically(message, bytes)) return TooLargeForJson();
  const google::protobuf::Descriptor& type = *message.GetDescriptor();
  if (!whole_ && !print_defaults) {
    const JsonDrain drain = [this](std::string_view text) { return Drain(text); };
    if (WriteCompactJson(type, bytes, keep_field_names, pending_, drain)) return {};
    if (!unwritten_.ok()) return unwritten_.Clone();
    // Part of the message may be in the file already, which is then made again from its start.
    left_to_protobuf_ = true;
    return MakeError(pb::kPbToJsonError, "left to protobuf's printer");
  }
  ErrorOr<std::string> text = ProtobufJson(type, bytes, print_defaults, keep_field_names);
  RETURN_IF_ERROR(text);
  return Text(*text);
}

ErrorRef JsonStream::Record(const google::protobuf::Descriptor& type, std::string_view bytes) {
  const size_t start = pending_.size();
  if (!WriteCompactJson(type, bytes, false, pending_)) {
    pending_.resize(start);
    ErrorOr<std::string> text = ProtobufJson(type, bytes, false, false);
    RETURN_IF_ERROR(text);
    pending_.append(*text);
  }
  return DrainWhenFull();
}

ErrorRef JsonStream::Text(std::string_view text) {
  pending_.append(text);
  return DrainWhenFull();
}

ErrorRef JsonStream::DrainWhenFull() {
  if (pending_.size() < kJsonDrainSize) return {};
  if (!Drain(pending_)) return unwritten_.Clone();
  pending_.clear();
  return {};
}

bool JsonStream::Drain(std::string_view text) {
  if (!unwritten_.ok()) return false;
  // A copy: the sink may keep the bytes it is given, and the text's memory is used again.
  nio::Buffer piece;
  const int64_t size = piece.Write(text.data(), std::ssize(text));
  ErrorOr<int64_t> written = nio::WriteAll(sink_, piece, size);
  if (written.ok()) return true;
  unwritten_ = std::move(written.error);
  return false;
}

ErrorRef JsonStream::Finish() {
  if (!pending_.empty() && !Drain(pending_)) return unwritten_.Clone();
  pending_.clear();
  return {};
}

ErrorRef WriteJsonFile(const std::string& path, int32_t code, std::string_view text,
                       const std::function<ErrorRef(JsonStream& stream)>& fill) {
  // The compact writer first; protobuf's printer for every message when it leaves one to it.
  for (const bool whole : {false, true}) {
    ErrorRef filled;
    ErrorRef unwritten;
    bool again = false;
    ErrorOr<void> written =
        nio::WriteFileAtomically(nio::Path(path), [&](const nio::Sink& sink) -> ErrorOr<void> {
          JsonStream stream(sink, whole);
          filled = fill(stream);
          if (filled.ok()) filled = stream.Finish();
          again = stream.left_to_protobuf_;
          unwritten = std::move(stream.unwritten_);
          return filled.Clone();
        });
    if (again && !whole) continue;
    if (unwritten) return PathError(code, path, "cannot be written", unwritten->message, text);
    if (filled) return filled;
    if (!written.ok()) {
      return PathError(code, path, "cannot be written", written.error->message, text);
    }
    return {};
  }
  return {};  // Not reached: the second round always answers.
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
  auto status = EndingJobWhereMemoryRunsOut([&] {
    return google::protobuf::util::JsonStringToMessage(WithoutLeadingMarks(text), &message,
                                                       options);
  });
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

namespace {

// The JSON `text` of the file at `path` into `message` by `parse`.
ErrorRef ParseJsonFileBy(const std::string& path, std::string_view text,
                         google::protobuf::Message& message,
                         ErrorRef (*parse)(std::string_view, bool, google::protobuf::Message&),
                         bool ignore_unknown) {
  if (text.empty()) return UnusableFile(pb::kFileEmpty, path);
  ErrorRef parsed = parse(text, ignore_unknown, message);
  if (parsed) return UnparsedJsonFile(path, message, parsed);
  return {};
}

}  // namespace

ErrorRef ReadPbFromJsonFile(const std::string& path, bool ignore_unknown,
                            google::protobuf::Message& message) {
  std::string text;
  if (!ReadJsonFromFile(path, text)) return UnusableFile(pb::kReadJsonFileError, path);
  return ParseJsonFileBy(path, text, message, JsonToPb, ignore_unknown);
}

ErrorRef ReadOptionFile(const std::string& path, bool ignore_unknown,
                        google::protobuf::Message& message) {
  std::string text;
  RETURN_IF_ERROR(ReadOptionText(path, text, pb::kReadJsonFileError));
  return ParseJsonFileBy(path, text, message, OptionJsonToPb, ignore_unknown);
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
                         bool print_defaults, bool keep_field_names, std::string_view text) {
  return WriteJsonFile(path, pb::kWiteTxtFileError, text, [&](JsonStream& stream) -> ErrorRef {
    ErrorRef written = stream.Message(message, print_defaults, keep_field_names);
    if (written) return MakeError(written.code());
    return {};
  });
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
