#include "converter/word/base/model_writer.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/buffer/segment.h"
#include "bedrock/text/format.h"
#include "collab/api/doc/pb/model.pb.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "converter/base/file.h"
#include "converter/base/timer_watcher.h"
#include "converter/pb/convert.pb.h"
#include "converter/word/base/model_fields.h"

namespace brevane::docs::converter::word {
namespace {

using core::doc::mutation::pb::MutationData;
using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedOutputStream;

constexpr size_t kMaxRecord = std::numeric_limits<int>::max();
constexpr int kPropertyField = MutationData::kPropertyFieldNumber;
constexpr uint32_t kPropertyTag =
    WireFormatLite::MakeTag(kPropertyField, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);

// The fields of a record other than its property set, as the generated writer writes them: those
// numbered below the set's go in front of it, the others behind it. For a record that holds no
// field unknown to it or to its wrappers, as the extraction hands on those apart from their sets,
// and no text or id, which Take() refuses.
class RecordShell {
 public:
  // The longest: a one-byte tag and a ten-byte negative varint.
  static constexpr size_t kEnum = 1 + 10;
  // A tag, a length and what kEnum takes.
  static constexpr size_t kNumber = 2 + kEnum;
  // The most that the fields in front of the set take.
  static constexpr size_t kFrontRoom = kEnum + 2 * kNumber + kEnum;

  bool Take(const MutationData& data) {
    if (data.has_id() || data.has_text()) return false;
    uint8_t* at = front_;
    at = PutEnum(at, MutationData::kTypeFieldNumber, data.type());
    if (data.has_begin_index()) {
      at = PutNumber(at, MutationData::kBeginIndexFieldNumber, data.begin_index());
    }
    if (data.has_end_index()) {
      at = PutNumber(at, MutationData::kEndIndexFieldNumber, data.end_index());
    }
    at = PutEnum(at, MutationData::kRangeTypeFieldNumber, data.range_type());
    front_size_ = static_cast<size_t>(at - front_);
    at = back_;
    at = PutEnum(at, MutationData::kModifyTypeFieldNumber, data.modify_type());
    if (data.has_base_len()) at = PutNumber(at, MutationData::kBaseLenFieldNumber, data.base_len());
    at = PutEnum(at, MutationData::kModifyModeFieldNumber, data.modify_mode());
    back_size_ = static_cast<size_t>(at - back_);
    return true;
  }

  size_t size() const { return front_size_ + back_size_; }
  // Puts the fields in front of the set at `at`; returns where they end.
  uint8_t* PutFront(uint8_t* at) const { return std::copy_n(front_, front_size_, at); }
  void WriteBack(CodedOutputStream& stream) const {
    stream.WriteRaw(back_, static_cast<int>(back_size_));
  }

 private:
  // A field left out when it holds 0, as for every scalar.
  static uint8_t* PutEnum(uint8_t* at, int field, int value) {
    if (value == 0) return at;
    at = CodedOutputStream::WriteTagToArray(
        WireFormatLite::MakeTag(field, WireFormatLite::WIRETYPE_VARINT), at);
    return CodedOutputStream::WriteVarint32SignExtendedToArray(value, at);
  }
  // A wrapper that holds a 0 is written empty.
  static uint8_t* PutNumber(uint8_t* at, int field, const google::protobuf::Int32Value& wrapper) {
    at = CodedOutputStream::WriteTagToArray(
        WireFormatLite::MakeTag(field, WireFormatLite::WIRETYPE_LENGTH_DELIMITED), at);
    const int32_t value = wrapper.value();
    *at = value == 0 ? 0 : static_cast<uint8_t>(1 + WireFormatLite::Int32Size(value));
    return PutEnum(at + 1, 1, value);
  }

  uint8_t front_[kFrontRoom];
  uint8_t back_[kEnum + kNumber + kEnum];
  size_t front_size_ = 0;
  size_t back_size_ = 0;
};

// The most that a handed-apart record writes before its value's bytes: its tag and length, the
// fields in front of its set, the set's tag and length, and the value's tag and length. A record
// is at most kMaxRecord bytes, so each length takes a 32-bit varint, as each tag does.
constexpr size_t kVarint32 = 5;
constexpr size_t kHeadRoom = RecordShell::kFrontRoom + 6 * kVarint32;

// Hands a coded stream the room of a buffer, a block at a time, so that each byte is written once
// where it stays: a string would be filled with zeros and copied again each time it grew. The
// bytes handed out are the buffer's once Finish() has been called.
//
// Where memory runs out for a block, Next() answers false, as a full stream does, and
// ran_out_of_memory() says so: a coded stream that Next() threw through is left with room that it
// never had, and flushing into it as it is destroyed ends the process.
class BufferOutputStream final : public google::protobuf::io::ZeroCopyOutputStream {
 public:
  explicit BufferOutputStream(nio::Buffer buffer) : buffer_(std::move(buffer)) {}

  bool Next(void** data, int* size) override {
    Finish();
    nio::ByteSink room;
    try {
      room = buffer_.GetByteSinks(nio::kSegmentSize).front();
    } catch (const std::bad_alloc&) {
      ran_out_of_memory_ = true;
      return false;
    }
    *data = room.data;
    *size = static_cast<int>(room.size);
    handed_ = room.size;
    count_ += room.size;
    return true;
  }
  void BackUp(int count) override {
    handed_ -= count;
    count_ -= count;
  }
  int64_t ByteCount() const override { return count_; }

  void Finish() {
    buffer_.Commit(handed_);
    handed_ = 0;
  }

  bool ran_out_of_memory() const { return ran_out_of_memory_; }

 private:
  nio::Buffer buffer_;
  bool ran_out_of_memory_ = false;
  // Of the room last handed out, what has not been given back.
  int64_t handed_ = 0;
  int64_t count_ = 0;
};

// Hands each mutation of DocToCmds(std::move(document)) to `record` as ExtractMutations makes it:
// record(size, write), where `write` puts the record's `size` bytes, those that the generated
// writer gives, on the stream it is given. False, with the later records not handed on, when one
// is larger than a model file holds.
template <typename Record>
bool ForEachRecord(core::doc::Document&& document, const Record& record) {
  bool written = true;
  RecordShell shell;
  core::doc::ExtractMutations(
      std::move(document), [&](const core::doc::ExtractedMutation& extracted) {
        const MutationData& data = extracted.mutation.data();
        const auto whole = [&](const MutationData& message) {
          const size_t size = message.ByteSizeLong();
          written = written && size <= kMaxRecord;
          if (!written) return;
          record(size,
                 [&](CodedOutputStream& stream) { message.SerializeWithCachedSizes(&stream); });
        };
        if (!written) return;
        if (!extracted.property) return whole(data);
        if (!shell.Take(data)) {
          MutationData message(data);
          google::protobuf::Message* set = message.mutable_property();
          set->GetReflection()
              ->MutableMessage(set, set->GetDescriptor()->FindFieldByNumber(extracted.field))
              ->CopyFrom(*extracted.property);
          return whole(message);
        }
        // The set and the record as the generated writer would give them: the record's fields in
        // the order of their numbers, the set's one field alone in it.
        const size_t value = extracted.property->ByteSizeLong();
        const uint32_t value_tag =
            WireFormatLite::MakeTag(extracted.field, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);
        const size_t set = CodedOutputStream::VarintSize32(value_tag) +
                           CodedOutputStream::VarintSize64(value) + value;
        const size_t size = shell.size() + CodedOutputStream::VarintSize32(kPropertyTag) +
                            CodedOutputStream::VarintSize64(set) + set;
        written = written && size <= kMaxRecord;
        if (!written) return;
        record(size, [&](CodedOutputStream& stream) {
          // Everything before the value's bytes goes to the stream at once.
          uint8_t head[kHeadRoom];
          uint8_t* at = shell.PutFront(head);
          at = CodedOutputStream::WriteTagToArray(kPropertyTag, at);
          at = CodedOutputStream::WriteVarint64ToArray(set, at);
          at = CodedOutputStream::WriteTagToArray(value_tag, at);
          at = CodedOutputStream::WriteVarint64ToArray(value, at);
          stream.WriteRaw(head, static_cast<int>(at - head));
          // An empty message writes nothing: most runs hold no properties of their own.
          if (value > 0) extracted.property->SerializeWithCachedSizes(&stream);
          shell.WriteBack(stream);
        });
      });
  return written;
}

// The revision's field: a one-byte tag and the command's length.
constexpr int64_t kCommandHead = 1 + kVarint32;
// The most bytes that a command of a model file holds.
constexpr int64_t kMaxCommand = std::numeric_limits<int>::max() - kCommandHead;

}  // namespace

ErrorRef WriteModelBytes(core::doc::Document&& document, const std::string& path) {
  TimerWatcher<> timer("ImportDocSerialize");
  // The command, then the revision's field that holds it in front, written once its length is
  // known.
  nio::Buffer body;
  BufferOutputStream sink(body);
  bool written = true;
  {
    // One stream for all the mutations, each written in place behind the one before.
    CodedOutputStream stream(&sink);
    stream.SetSerializationDeterministic(true);
    stream.WriteTag(kTypeTag);
    stream.WriteVarint64(core::doc::command::pb::DocKeyframe);
    written = ForEachRecord(std::move(document), [&](size_t size, const auto& write) {
      if (sink.ran_out_of_memory()) return;
      stream.WriteTag(kMutationTag);
      stream.WriteVarint64(size);
      write(stream);
    });
    written = written && !stream.HadError();
  }  // The stream gives back to `sink` the room that it did not fill.
  // The job answers memory that ran out as it does wherever else it runs out.
  if (sink.ran_out_of_memory()) throw std::bad_alloc();
  sink.Finish();
  const int64_t size = body.Size();
  if (!written || size > kMaxCommand) return MakeError(pb::kPbToBytesError);
  nio::Buffer bytes;
  uint8_t head[kCommandHead];
  uint8_t* at = CodedOutputStream::WriteTagToArray(kCommandTag, head);
  at = CodedOutputStream::WriteVarint64ToArray(static_cast<uint64_t>(size), at);
  bytes.Write(head, at - head);
  bytes.Write(body, size);
  return WriteResultFile(path, bytes, pb::kWiteBinFileError);
}

ErrorRef WriteModelJson(core::doc::Document&& document, const std::string& path) {
  TimerWatcher<> timer("ImportDocSerialize");
  const google::protobuf::FieldDescriptor& commands =
      *api::doc::pb::Revision::descriptor()->FindFieldByNumber(1);
  const google::protobuf::Descriptor& command = *commands.message_type();
  const google::protobuf::FieldDescriptor& type = *command.FindFieldByNumber(1);
  const google::protobuf::FieldDescriptor& mutations = *command.FindFieldByNumber(2);
  // The JSON of the bytes that WriteModelBytes writes, as PbToJson gives it: the revision's one
  // command, its type, then its records.
  const std::string head =
      Format(R"({{"{}":[{{"{}":"{}")", commands.json_name(), type.json_name(),
             type.enum_type()->FindValueByNumber(core::doc::command::pb::DocKeyframe)->name());
  return WriteJsonFile(path, pb::kWiteTxtFileError, {}, [&](JsonStream& stream) -> ErrorRef {
    RETURN_IF_ERROR(stream.Text(head));
    int64_t size = 1 + 1;  // The type's tag and value.
    std::string bytes;
    ErrorRef failed;
    const bool whole = ForEachRecord(std::move(document), [&](size_t record, const auto& write) {
      if (failed) return;
      const bool first = size == 2;
      size += CodedOutputStream::VarintSize32(kMutationTag) +
              CodedOutputStream::VarintSize64(record) + static_cast<int64_t>(record);
      bytes.resize(record);
      {
        google::protobuf::io::ArrayOutputStream array(bytes.data(), static_cast<int>(record));
        CodedOutputStream out(&array);
        out.SetSerializationDeterministic(true);
        write(out);
      }
      failed = stream.Text(first ? Format(R"(,"{}":[)", mutations.json_name()) : ",");
      if (!failed) failed = stream.Record(*MutationData::descriptor(), bytes);
    });
    RETURN_IF_ERROR(failed);
    // As PbToJson fails on a revision too large to be serialised.
    if (!whole || size > kMaxCommand) return MakeError(pb::kPbToJsonError);
    return stream.Text(size == 2 ? "}]}" : "]}]}");
  });
}

}  // namespace brevane::docs::converter::word
