/*
 * Turns commands and lists of commands into protobuf bytes or JSON and back, with or without their
 * meta. Writing first builds a message, bare or with meta, and encodes it; JSON is printed from
 * those same bytes, so both forms share one order and one size limit. Reading parses into the
 * message type that matches the form and moves it into a DocCommand. The UTF-16 functions only
 * convert around the UTF-8 ones. Failures travel back as error values, except in the two ToString
 * functions, which put a fixed text in their place.
 */
#include "collab/core/doc/command/serializer/serializer.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver_util.h>

#include <climits>
#include <memory>
#include <utility>

#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/command/doc_command.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = command::pb;
namespace util = google::protobuf::util;
using google::protobuf::Message;

// Shared by three failures: a size above INT_MAX, a write that does not complete and bytes that do
// not parse. A caller cannot tell them apart by it.
constexpr ErrorConst BadBytesError{1, ""};
// Not valid JSON, so it cannot be taken for a serialized command.
constexpr std::u16string_view kFailedText = u"{serialized failed}";

// The cast is unchecked: `command` must be a DocCommand.
pb::Command Bare(const Command& command) { return static_cast<const DocCommand&>(command).Data(); }

pb::Commands Bare(const CommandList& commands) {
  pb::Commands message;
  for (const auto& command : commands) *message.add_commands() = Bare(*command);
  return message;
}

// A command without meta gets a default one, so the field is present in the message either way.
pb::CommandWithMeta WithMeta(const Command& command) {
  pb::CommandWithMeta message;
  *message.mutable_data() = Bare(command);
  *message.mutable_meta() = command.meta() ? *command.meta() : Command::Meta();
  return message;
}

pb::CommandsWithMeta WithMeta(const CommandList& commands) {
  pb::CommandsWithMeta message;
  for (const auto& command : commands) *message.add_commands() = WithMeta(*command);
  return message;
}

// An ok status becomes the empty ErrorRef, which stands for success; otherwise the code and the
// message are kept.
ErrorRef ToError(const util::Status& status) {
  if (status.ok()) return {};
  return MakeError(status.code(), status.message().ToString());
}

// Maps are written in the order of their keys, so that equal commands give equal bytes.
ErrorOr<Serializer::Bytes> ToBytes(const Message& message) {
  // This call also caches the sizes of the nested messages, which SerializeWithCachedSizes below
  // relies on. The message must not change between the two.
  const size_t size = message.ByteSizeLong();
  // The array stream counts in int, so a larger size could not be passed on.
  if (size > INT_MAX) return BadBytesError();
  Serializer::Bytes bytes(size);
  google::protobuf::io::ArrayOutputStream array(bytes.data(), static_cast<int>(size));
  google::protobuf::io::CodedOutputStream stream(&array);
  stream.SetSerializationDeterministic(true);
  message.SerializeWithCachedSizes(&stream);
  if (stream.HadError()) return BadBytesError();
  return bytes;
}

// The printer reads the binary form in its order, so maps print in the order of their keys too.
ErrorOr<std::string> ToJson(const Message& message) {
  // Made on the first call and kept for the life of the process. It looks types up in the
  // generated pool, so it knows the message types linked into the program.
  static util::TypeResolver* const resolver = util::NewTypeResolverForDescriptorPool(
      "type.googleapis.com", google::protobuf::DescriptorPool::generated_pool());
  ASSIGN_OR_RETURN(const Serializer::Bytes bytes, ToBytes(message));
  std::string json;
  // The part before the slash must equal the prefix the resolver was made with, or the type is not
  // found.
  const std::string type = "type.googleapis.com/" + message.GetDescriptor()->full_name();
  const std::string binary(bytes.begin(), bytes.end());
  RETURN_IF_ERROR(ToError(EndingJobWhereMemoryRunsOut(
      [&] { return util::BinaryToJsonString(resolver, type, binary, &json); })));
  return json;
}

// An error passes through unchanged; only a successful result is converted.
ErrorOr<std::u16string> Widen(const ErrorOr<std::string>& json) {
  RETURN_IF_ERROR(json);
  return lexconv::ToU16String(*json);
}

ErrorRef Parse(Serializer::BytesView bytes, Message& message) {
  // ParseFromArray takes its length as an int, so the size is checked before the cast.
  if (bytes.size() > INT_MAX) return BadBytesError();
  if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return BadBytesError();
  return {};
}

ErrorRef Parse(std::string_view json, Message& message) {
  util::JsonParseOptions options;
  // JSON with fields that the schema lacks is still read; by default the parser would refuse it.
  options.ignore_unknown_fields = true;
  return ToError(EndingJobWhereMemoryRunsOut(
      [&] { return util::JsonStringToMessage({json.data(), json.size()}, &message, options); }));
}

// The type of `source` chooses between the two Parse overloads, bytes or JSON, and `One` says
// whether meta is expected. The parsed message is moved into the command, not copied.
template <typename One>
ErrorOr<Command> ReadOne(auto source) {
  One message;
  RETURN_IF_ERROR(Parse(source, message));
  return MakeOKWithShared<Command>(std::make_shared<DocCommand>(std::move(message)));
}

// All or nothing: the list is built only once the whole input has parsed, in the order of the
// input. Input without commands gives an empty list and no error.
template <typename List>
ErrorOr<CommandList> ReadList(auto source) {
  List message;
  RETURN_IF_ERROR(Parse(source, message));
  CommandList commands;
  for (auto& element : *message.mutable_commands()) {
    commands.push_back(std::make_shared<DocCommand>(std::move(element)));
  }
  return commands;
}

}  // namespace

ErrorOr<Serializer::Bytes> DocSerializer::CommandToBytes(const Command& command) const {
  return ToBytes(Bare(command));
}

// The command is nested in a wrapper message here, so these bytes belong to BytesToCommandWithMeta
// and not to BytesToCommand.
ErrorOr<Serializer::Bytes> DocSerializer::CommandWithMetaToBytes(const Command& command) const {
  return ToBytes(WithMeta(command));
}

ErrorOr<Serializer::Bytes> DocSerializer::CommandsToBytes(const CommandList& commands) const {
  return ToBytes(Bare(commands));
}

ErrorOr<Serializer::Bytes> DocSerializer::CommandsWithMetaToBytes(
    const CommandList& commands) const {
  return ToBytes(WithMeta(commands));
}

ErrorOr<Command> DocSerializer::BytesToCommand(BytesView bytes) const {
  return ReadOne<pb::Command>(bytes);
}

ErrorOr<Command> DocSerializer::BytesToCommandWithMeta(BytesView bytes) const {
  return ReadOne<pb::CommandWithMeta>(bytes);
}

ErrorOr<CommandList> DocSerializer::BytesToCommands(BytesView bytes) const {
  return ReadList<pb::Commands>(bytes);
}

ErrorOr<CommandList> DocSerializer::BytesToCommandsWithMeta(BytesView bytes) const {
  return ReadList<pb::CommandsWithMeta>(bytes);
}

ErrorOr<std::string> DocSerializer::CommandToJson(const Command& command) const {
  return ToJson(Bare(command));
}

ErrorOr<std::string> DocSerializer::CommandsToJson(const CommandList& commands) const {
  return ToJson(Bare(commands));
}

ErrorOr<std::u16string> DocSerializer::CommandToU16Json(const Command& command) const {
  return Widen(CommandToJson(command));
}

ErrorOr<std::u16string> DocSerializer::CommandsToU16Json(const CommandList& commands) const {
  return Widen(CommandsToJson(commands));
}

ErrorOr<std::u16string> DocSerializer::CommandWithMetaToJson(const Command& command) const {
  return Widen(ToJson(WithMeta(command)));
}

ErrorOr<std::u16string> DocSerializer::CommandsWithMetaToJson(const CommandList& commands) const {
  return Widen(ToJson(WithMeta(commands)));
}

ErrorOr<std::u16string> DocSerializer::MetaToJson(const Command::Meta& meta) const {
  return Widen(ToJson(meta));
}

ErrorOr<Command> DocSerializer::JsonToCommand(std::string_view json) const {
  return ReadOne<pb::Command>(json);
}

ErrorOr<Command> DocSerializer::JsonToCommand(std::u16string_view json) const {
  // The converted text is a temporary that lives until the call returns, long enough for the view
  // made of it.
  return JsonToCommand(lexconv::ToU8String(json));
}

ErrorOr<Command> DocSerializer::JsonWithMetaToCommand(std::string_view json) const {
  return ReadOne<pb::CommandWithMeta>(json);
}

ErrorOr<CommandList> DocSerializer::JsonToCommands(std::string_view json) const {
  return ReadList<pb::Commands>(json);
}

ErrorOr<CommandList> DocSerializer::JsonToCommands(std::u16string_view json) const {
  return JsonToCommands(lexconv::ToU8String(json));
}

// Gives no error to the caller: whatever goes wrong, the result is the fixed failure text. Meta is
// included, so the text is longer than CommandToJson's.
std::u16string CommandToString(const Command& command) {
  return DocSerializer().CommandWithMetaToJson(command).GetOr(kFailedText);
}

std::u16string CommandsToString(const CommandList& commands) {
  return DocSerializer().CommandsWithMetaToJson(commands).GetOr(kFailedText);
}

}  // namespace brevane::docs::core::doc
