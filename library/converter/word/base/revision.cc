#include "converter/word/base/revision.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/buffer/segment.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/rules.h"
#include "collab/core/doc/transformer/transformer.h"
#include "converter/base/file.h"
#include "converter/base/timer_watcher.h"
#include "converter/pb/convert.pb.h"
#include "converter/word/base/record_reader.h"

namespace brevane::docs::converter::word {
namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

constexpr Logger kModelLogger{"Model"};

// Mutations executed at once when a model file is read a part at a time.
constexpr int kMutationsPerBatch = 4096;

constexpr uint32_t kCommandTag =
    WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);  // Revision.commands
constexpr uint32_t kTypeTag = WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT);
constexpr uint32_t kMutationTag =
    WireFormatLite::MakeTag(2, WireFormatLite::WIRETYPE_LENGTH_DELIMITED);  // Command.mutations

// As a parse of the whole model file fails.
ErrorRef Unreadable() { return MakeError(pb::kBytesToPbError); }

// Says why: the executor names the mutation that it refused and what is wrong with it.
template <typename Result>
ErrorRef CommandFailed(Result&& result, int index) {
  const ErrorRef& cause = ErrorOf(result);
  std::string message = Format("command {} cannot be executed", index);
  if (cause && !cause->message.empty()) message += ": " + cause->message;
  return MakeError(std::forward<Result>(result), pb::kCmdToDocError, message);
}

// Calls `field(tag, input)` for each field of the message in `bytes`, which reads or skips the
// field's value and says whether it could; false when the message is malformed.
template <typename Field>
bool ForEachField(std::span<const char> bytes, Field field) {
  CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<int>(bytes.size()));
  while (input.CurrentPosition() < static_cast<int>(bytes.size())) {
    const uint32_t tag = input.ReadTag();
    if (tag == 0 || !field(tag, input)) return false;
  }
  return true;
}

// The bytes of the length-delimited value at the position of `input`, which is moved past them.
bool ReadSpan(std::span<const char> bytes, CodedInputStream& input, std::span<const char>& value) {
  uint32_t length = 0;
  if (!input.ReadVarint32(&length)) return false;
  const auto at = static_cast<size_t>(input.CurrentPosition());
  if (!input.Skip(static_cast<int>(length))) return false;
  value = bytes.subspan(at, length);
  return true;
}

using core::doc::mutation::pb::MutationData;

constexpr uint32_t kRecordTypeTag =
    WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT);  // MutationData.type

// The property mutations of a command read from a model file, which nearly all its records are.
// Once a batch is applied, those that nothing else holds read the records of the next, so that the
// parts of their records that are not handed to the document are not made again for each one.
class PropertyMutations {
 public:
  struct Held {
    std::shared_ptr<core::doc::DocMutation> mutation;
    HeldProperty property;
  };

  // An applied one, or a new one.
  Held Take() {
    if (spare_.empty()) {
      return {.mutation = core::doc::DocCommand::MakeEmptyMutation(core::doc::mutation::pb::mp)};
    }
    Held held = std::move(spare_.back());
    spare_.pop_back();
    return held;
  }

  // `held`, whose record ReadRecordInPlace read, goes into the batch being made.
  void Hold(Held held) { batch_.push_back(std::move(held)); }

  // After the batch has been applied.
  void Release() {
    for (Held& held : batch_) {
      if (held.mutation.use_count() == 1) spare_.push_back(std::move(held));
    }
    batch_.clear();
  }

 private:
  std::vector<Held> batch_;
  std::vector<Held> spare_;
};

// Reads the record in `bytes`, with the result of the generated parser, into the mutation that is
// to hold it, when its type comes first as a writer puts it, so that the record is not moved on
// its way; false when it does not parse.
bool AddRecordBytes(core::doc::DocCommand& batch, std::span<const char> bytes, int position,
                    PropertyMutations& properties) {
  CodedInputStream head(reinterpret_cast<const uint8_t*>(bytes.data()),
                        static_cast<int>(bytes.size()));
  uint32_t type = 0;
  PropertyMutations::Held made;
  if (head.ReadTag() == kRecordTypeTag && head.ReadVarint32(&type)) {
    made = type == core::doc::mutation::pb::mp
               ? properties.Take()
               : PropertyMutations::Held{
                     .mutation = core::doc::DocCommand::MakeEmptyMutation(
                         static_cast<core::doc::mutation::pb::Type>(static_cast<int32_t>(type)))};
  }
  std::optional<MutationData> own;
  MutationData& record = made.mutation ? made.mutation->data() : own.emplace();
  const bool in_place = ReadRecordInPlace(bytes, record, made.property);
  if (!in_place && !record.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return false;
  }
  // A later type field takes the place of the first.
  if (!made.mutation || record.type() != static_cast<int32_t>(type)) {
    batch.AddRecord(std::move(record), position);
    return true;
  }
  batch.mutations().push_back(made.mutation);
  if (in_place && type == core::doc::mutation::pb::mp) properties.Hold(std::move(made));
  return true;
}

// Executes the serialised command in `bytes` a batch of its mutations at a time, each record
// parsed only when its batch is made; the command's type is its last one, as a parse of the whole
// would give.
ErrorRef ApplyCommandBytes(core::doc::Document& document,
                           core::doc::DocumentCommandExecutor& executor,
                           std::span<const char> bytes, int index) {
  int32_t type = 0;
  const bool typed = ForEachField(bytes, [&](uint32_t tag, CodedInputStream& input) {
    if (tag != kTypeTag) return WireFormatLite::SkipField(&input, tag);
    uint64_t value = 0;
    if (!input.ReadVarint64(&value)) return false;
    type = static_cast<int32_t>(value);
    return true;
  });
  if (!typed) return Unreadable();
  const auto command_type = static_cast<core::doc::command::pb::Type>(type);
  core::doc::DocCommand batch(command_type);
  PropertyMutations properties;
  int position = 0;
  ErrorRef failure;
  const auto execute = [&]() -> bool {
    const size_t first = static_cast<size_t>(position) - batch.mutations().size();
    auto result = executor.ExecuteCommandConsuming(
        document, std::exchange(batch, core::doc::DocCommand(command_type)), first);
    properties.Release();
    const bool ok = result.ok();
    if (!result.ok()) failure = CommandFailed(std::move(result), index);
    return ok;
  };
  const bool read = ForEachField(bytes, [&](uint32_t tag, CodedInputStream& input) {
    if (tag != kMutationTag) return WireFormatLite::SkipField(&input, tag);
    std::span<const char> value;
    if (!ReadSpan(bytes, input, value)) return false;
    if (!AddRecordBytes(batch, value, ++position, properties)) return false;
    return batch.mutations().size() < kMutationsPerBatch || execute();
  });
  if (failure) return failure;
  if (!read) return Unreadable();
  if (!execute()) return failure;
  return {};
}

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
class BufferOutputStream final : public google::protobuf::io::ZeroCopyOutputStream {
 public:
  explicit BufferOutputStream(nio::Buffer buffer) : buffer_(std::move(buffer)) {}

  bool Next(void** data, int* size) override {
    Finish();
    const nio::ByteSink room = buffer_.GetByteSinks(nio::kSegmentSize).front();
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

 private:
  nio::Buffer buffer_;
  // Of the room last handed out, what has not been given back.
  int64_t handed_ = 0;
  int64_t count_ = 0;
};

// The moves of controls' marks and the paragraph marks added, made in a text of `length` units
// once they are made, as edits of their own behind `unseen`: each move, the deletion of the mark
// and its insertion where it went (the unit inserted, a start or an end mark as the mark is, stands
// for it, whose entry the edit does not carry), each control's end mark put back, its insertion,
// then the added paragraph marks, each its insertion, as the repairs made them.
void AddUnseen(const std::vector<core::doc::MarkMove>& moves, int64_t length,
               core::CommandList& unseen) {
  auto added = std::make_shared<core::doc::DocCommand>();
  length -= std::ranges::count(moves, core::doc::MarkMove::kAdded, &core::doc::MarkMove::from);
  for (const core::doc::MarkMove& move : moves) {
    if (move.from == core::doc::MarkMove::kAdded &&
        move.added != core::PlaceHolder::kParagraphReturn) {
      // A control's end mark put back, an edit of its own, which TakeOutKeptEnd looks for.
      auto kept = std::make_shared<core::doc::DocCommand>();
      kept->AddMutation<core::doc::InsertTextMutation>(std::u16string(1, move.added), move.to,
                                                       length++);
      unseen.push_back(std::move(kept));
      continue;
    }
    if (move.from == core::doc::MarkMove::kAdded) {
      added->AddMutation<core::doc::InsertTextMutation>(
          std::u16string(1, core::PlaceHolder::kParagraphReturn), move.to, length++);
      continue;
    }
    auto moved = std::make_shared<core::doc::DocCommand>();
    moved->AddMutation<core::doc::DeleteTextMutation>(move.from, move.from + 1, length);
    moved->AddMutation<core::doc::InsertTextMutation>(
        std::u16string(1, move.start ? core::PlaceHolder::kSdtStart : core::PlaceHolder::kSdtEnd),
        move.to, length - 1);
    unseen.push_back(std::move(moved));
  }
  if (!added->mutations().empty()) unseen.push_back(std::move(added));
}

// Whether `edit` holds a control's mark put in again where a repair moved it.
bool MovesMark(const core::Command& edit) {
  return std::ranges::any_of(edit.mutations(), [](const std::shared_ptr<core::Mutation>& mutation) {
    const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation);
    if (insertion == nullptr || insertion->Text().size() != 1) return false;
    const char16_t unit = insertion->Text().front();
    return unit == core::PlaceHolder::kSdtStart || unit == core::PlaceHolder::kSdtEnd;
  });
}

// Whether `first` and `second` take a unit out and put it in again at the same place.
bool PutBack(const core::Mutation& first, const core::Mutation& second) {
  const auto* deletion = core::doc::MutationCast<core::doc::DeleteTextMutation>(first);
  const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(second);
  return deletion != nullptr && insertion != nullptr && insertion->Text().size() == 1 &&
         deletion->end_idx() == deletion->start_idx() + 1 &&
         insertion->Index() == deletion->start_idx();
}

// `unseen` without the moves that the edits since have made to nothing: a mark taken out and put
// in again where it was, as the undo of the text that it passed over leaves it.
void DropMovesUndone(core::CommandList& unseen) {
  for (std::shared_ptr<core::Command>& command : unseen) {
    core::MutationList kept;
    const core::MutationList& mutations = command->mutations();
    for (size_t i = 0; i < mutations.size(); ++i) {
      if (i + 1 < mutations.size() && PutBack(*mutations[i], *mutations[i + 1])) {
        ++i;
      } else {
        kept.push_back(mutations[i]);
      }
    }
    if (kept.size() != mutations.size()) command->set_mutations(std::move(kept));
  }
  std::erase_if(unseen, [](const std::shared_ptr<core::Command>& command) {
    return command->mutations().empty();
  });
}

// Where the unit at `at` stands once `mutations` are made, or nothing where one of them deletes it.
std::optional<int64_t> PlaceAfter(std::span<const core::Mutation* const> mutations, int64_t at) {
  for (const core::Mutation* later : mutations) {
    if (const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*later)) {
      if (insertion->Index() <= at) at += static_cast<int64_t>(insertion->Text().size());
    } else if (const auto* deletion =
                   core::doc::MutationCast<core::doc::DeleteTextMutation>(*later)) {
      if (deletion->start_idx() <= at && at < deletion->end_idx()) return std::nullopt;
      if (deletion->end_idx() <= at) at -= deletion->end_idx() - deletion->start_idx();
    }
  }
  return at;
}

// The units at `points` once `mutation` is made, less those that it deletes.
void PlaceAllAfter(const core::Mutation& mutation, std::vector<int64_t>& points) {
  const core::Mutation* const made[] = {&mutation};
  std::vector<int64_t> placed;
  for (const int64_t at : points) {
    if (const std::optional<int64_t> moved = PlaceAfter(made, at)) placed.push_back(*moved);
  }
  points = std::move(placed);
}

// Where the start marks of controls that the moves `unseen` put in stand once they are made.
std::vector<int64_t> MovedStarts(const core::CommandList& unseen) {
  constexpr char16_t kStart = core::PlaceHolder::kSdtStart;
  std::vector<int64_t> starts;
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      PlaceAllAfter(*mutation, starts);
      const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation);
      if (insertion && insertion->Text() == std::u16string_view(&kStart, 1)) {
        starts.push_back(insertion->Index());
      }
    }
  }
  return starts;
}

// A range of `command`, carried past the moves, that starts at a start mark that they put in
// front of the text where it starts for its sender took the mark in, as text put in at a range's
// start lands inside it: it starts behind the mark, as a range put in with that text in the
// command that made the move does. `starts` are the marks' indices in the document.
void StartRangesBehindMovedStarts(std::vector<int64_t> starts, core::doc::DocCommand& command) {
  if (starts.empty()) return;
  core::MutationList mutations = command.mutations();
  bool moved = false;
  for (std::shared_ptr<core::Mutation>& mutation : mutations) {
    const auto* range = core::doc::MutationCast<core::doc::InsertRangeMutation>(*mutation);
    if (range && range->end_idx() > range->start_idx() &&
        std::ranges::find(starts, range->start_idx()) != starts.end()) {
      auto behind = std::make_shared<core::doc::InsertRangeMutation>(range->data());
      behind->set_start_idx(range->start_idx() + 1);
      mutation = std::move(behind);
      moved = true;
    }
    PlaceAllAfter(*mutation, starts);
  }
  if (moved) command.set_mutations(std::move(mutations));
}

// Whether the paragraph mark at `at` ends an empty paragraph that no table needs behind it: the
// package ends a cell or a section that a table would end with a paragraph, and reads two tables
// with nothing between them as one.
bool NeedlessParagraph(const core::doc::Document& document, int64_t at) {
  using core::PlaceHolder;
  if (at <= 0 || document.CharAt(at) != PlaceHolder::kParagraphReturn) return false;
  const char16_t before = document.CharAt(at - 1);
  if (before == PlaceHolder::kParagraphReturn) return true;
  if (before != PlaceHolder::kTableEnd) return false;
  const char16_t next = document.CharAt(at + 1);
  return next == PlaceHolder::kParagraphReturn || !PlaceHolder::IsPlaceHolder(next);
}

// Takes out again the empty paragraphs that apply added behind tables, which the sender never
// held, once its later commands have left them needless, as an undo of the deletion that left the
// table at the end does: their removal joins `unseen`, and a line to `repairs`.
void TakeOutNeedlessParagraphs(core::doc::Document& document, core::CommandList& unseen,
                               std::vector<std::string>& repairs) {
  std::vector<const core::Mutation*> mutations;
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      mutations.push_back(mutation.get());
    }
  }
  const std::u16string paragraph_mark(1, core::PlaceHolder::kParagraphReturn);
  std::vector<int64_t> needless;
  for (size_t i = 0; i < mutations.size(); ++i) {
    const auto* added = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutations[i]);
    if (added == nullptr || added->Text() != paragraph_mark) continue;
    const std::optional<int64_t> at =
        PlaceAfter(std::span(mutations).subspan(i + 1), added->Index());
    if (at && NeedlessParagraph(document, *at)) needless.push_back(*at);
  }
  if (needless.empty()) return;
  // From the last, so that each place still holds when its paragraph is taken out.
  std::ranges::sort(needless, std::greater<>());
  auto removal = std::make_shared<core::doc::DocCommand>();
  for (const int64_t at : needless) {
    removal->AddMutation<core::doc::DeleteTextMutation>(at, at + 1, document.length());
    std::ignore = document.DeleteText(at, 1);
    repairs.push_back(Format(
        "the empty paragraph added behind a table at {} is taken out again: nothing needs it there",
        at));
  }
  unseen.push_back(std::move(removal));
}

// Whether `command` deletes the mark that the move `edit`, made on the same text, takes out.
bool TakesMovedMark(const core::Command& command, const core::Command& edit) {
  const auto* taken =
      core::doc::MutationCast<core::doc::DeleteTextMutation>(*edit.mutations().front());
  if (taken == nullptr) return false;
  std::vector<const core::Mutation*> mutations;
  for (const std::shared_ptr<core::Mutation>& mutation : command.mutations()) {
    mutations.push_back(mutation.get());
  }
  return !PlaceAfter(mutations, taken->start_idx());
}

// Whether `text` holds whole controls only: as many start marks as end marks, none of them
// ending a control that starts in front of it.
bool WholeControls(std::u16string_view text) {
  int64_t open = 0;
  for (const char16_t unit : text) {
    if (unit == core::PlaceHolder::kSdtStart) ++open;
    if (unit == core::PlaceHolder::kSdtEnd && --open < 0) return false;
  }
  return open == 0;
}

// Appends to `out` the deletions of the ranges of `document` that meet [first, last], each made
// against a text of `base_len`, where each lies inside that span, and to `back` their insertions
// `offset` places on, made against `back_len`; false, with nothing appended, where one reaches
// beyond the span, which a deletion around it would change.
bool MoveRangesInside(const core::doc::Document& document, int64_t first, int64_t last,
                      int64_t offset, int64_t base_len, int64_t back_len, core::MutationList& out,
                      core::MutationList& back) {
  core::MutationList deleted;
  core::MutationList put;
  bool inside = true;
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                                  \
  for (const auto& range : document.list().FindRangesMeeting(first, last)) {                    \
    if (range.start < first || range.end > last) {                                              \
      inside = false;                                                                           \
      break;                                                                                    \
    }                                                                                           \
    auto gone =                                                                                 \
        std::make_shared<core::doc::DeleteRangeMutation>(range.start, range.end, *range.value); \
    gone->set_base_len(base_len);                                                               \
    deleted.push_back(std::move(gone));                                                         \
    auto again = std::make_shared<core::doc::InsertRangeMutation>(                              \
        range.start + offset, range.end + offset, *range.value);                                \
    again->set_base_len(back_len);                                                              \
    put.push_back(std::move(again));                                                            \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  if (!inside) return false;
  std::ranges::move(deleted, std::back_inserter(out));
  std::ranges::move(put, std::back_inserter(back));
  return true;
}

// Whether `kind` is a list of ranges, which go by their ids rather than by keys.
bool ListsRanges(core::doc::ListKind kind) {
  using core::doc::ListKind;
  return kind == ListKind::kCommentRanges || kind == ListKind::kQuoteRanges ||
         kind == ListKind::kBookmarks || kind == ListKind::kRevisionRanges ||
         kind == ListKind::kPermissionRanges;
}

// Where the deletion [start, end) of `document` and the mark at `at` apart from it, which a move
// put beyond the text between them, hold whole controls, and the ranges that meet that text lie
// inside it, as a control deleted whole without the text that it took is: one deletion of all
// three, which deletes whole controls, and the text typed back where the deletion leaves it, with
// its runs, the properties of its marks and its ranges. Empty otherwise.
core::MutationList TakeMarkApart(const core::doc::Document& document, int64_t start, int64_t end,
                                 int64_t at, int64_t base_len) {
  const bool in_front = at < start;
  const int64_t first = in_front ? at + 1 : end;
  const int64_t last = in_front ? start : at;
  const int64_t from = in_front ? at : start;
  const int64_t to = in_front ? end : at + 1;
  std::u16string kept = document.SubText(first, last - first);
  if (kept.empty() || !WholeControls(document.SubText(from, to - from))) return {};
  const int64_t length = std::ssize(kept);
  const int64_t closed = base_len - (to - from);
  core::MutationList made;
  core::MutationList ranges;
  if (!MoveRangesInside(document, first, last, from - first, base_len, closed + length, made,
                        ranges)) {
    return {};
  }
  made.push_back(std::make_shared<core::doc::DeleteTextMutation>(from, to, base_len));
  made.push_back(std::make_shared<core::doc::InsertTextMutation>(std::move(kept), from, closed));
  // Each run's piece of the kept text, with exactly what the run had.
  int64_t piece = first;
  for (auto run = document.runs().FindUpper(first); run && piece < last; ++run) {
    const int64_t piece_end = std::min(run.position(), last);
    auto restore = std::make_shared<core::doc::ModifyPropertyMutation>(
        from + piece - first, from + piece_end - first, run.value(),
        core::doc::mutation::pb::insert);
    restore->set_base_len(closed + length);
    made.push_back(std::move(restore));
    piece = piece_end;
  }
  // The properties of the marks among it, each where its mark is typed back.
  core::MutationList marks;
  document.ForEachList([&](core::doc::ListKind kind, const auto&) {
    if (kind == core::doc::ListKind::kRuns || ListsRanges(kind)) return;
    core::doc::AddMutations(marks, document, kind, {first + 1, last + 1});
  });
  core::doc::AdjustIndecisWithOffset(marks, from - first);
  for (std::shared_ptr<core::Mutation>& mark : marks) {
    core::doc::AsDocMutation(*mark).set_base_len(closed + length);
    made.push_back(std::move(mark));
  }
  std::ranges::move(ranges, std::back_inserter(made));
  return made;
}

// Where `command`, carried past the move `edit` into `document`, deleted the moved mark where its
// sender holds it, and the mark still stands at the edge of its one deletion where the move put
// it, as a control deleted whole with the text that it took does: the deletion takes the mark
// too, where that leaves it deleting whole controls, and the move is left with nothing. The same
// where the mark stands apart from the deletion beyond the text that it took (TakeMarkApart),
// which stays.
void TakeMarkLeftBeside(const core::doc::Document& document, core::Command& command,
                        core::Command& edit) {
  if (edit.mutations().size() != 1 || command.mutations().size() != 1) return;
  const auto* mark = core::doc::MutationCast<core::doc::InsertTextMutation>(*edit.mutations()[0]);
  const auto* deletion =
      core::doc::MutationCast<core::doc::DeleteTextMutation>(*command.mutations()[0]);
  if (mark == nullptr || deletion == nullptr || mark->Text().size() != 1) return;
  int64_t start = deletion->start_idx();
  int64_t end = deletion->end_idx();
  if (start < 0 || end < start || end > document.length()) return;
  if (mark->Index() != start && mark->Index() != start - 1) {
    // The mark's place in `document`: the move's place is in the text without the deletion.
    const int64_t at = mark->Index() < start ? mark->Index() : mark->Index() + (end - start);
    if (at < 0 || at >= document.length() || document.CharAt(at) != mark->Text()[0]) return;
    core::MutationList apart = TakeMarkApart(document, start, end, at, deletion->base_len());
    if (apart.empty()) return;
    command.set_mutations(std::move(apart));
    edit.set_mutations({});
    return;
  }
  if (mark->Index() == start) {
    ++end;
  } else {
    --start;
  }
  if (start < 0 || end > document.length() ||
      !WholeControls(document.SubText(start, end - start))) {
    return;
  }
  command.set_mutations(
      {std::make_shared<core::doc::DeleteTextMutation>(start, end, deletion->base_len())});
  edit.set_mutations({});
}

// The end mark of a control that apply put back behind the deletion of a table's last rows
// (PutBackControlEnds), the last of `unseen`, which the sender never held, is taken out again where
// `command` types an end mark of a control, as the undo of that deletion types the rows back with
// the mark where it stood: the control ends there again.
void TakeOutKeptEnd(core::doc::Document& document, core::CommandList& unseen,
                    const core::doc::DocCommand& command, std::vector<std::string>& repairs) {
  if (unseen.empty() || unseen.back()->mutations().size() != 1) return;
  const auto* kept =
      core::doc::MutationCast<core::doc::InsertTextMutation>(*unseen.back()->mutations().front());
  const std::u16string end_mark(1, core::PlaceHolder::kSdtEnd);
  if (kept == nullptr || kept->Text() != end_mark) return;
  const bool types_end = std::ranges::any_of(
      command.mutations(), [&](const std::shared_ptr<core::Mutation>& mutation) {
        const auto* typed = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation);
        return typed != nullptr && typed->Text().find(end_mark) != std::u16string::npos;
      });
  const int64_t at = kept->Index();
  if (!types_end || at < 0 || at >= document.length() ||
      document.CharAt(at) != core::PlaceHolder::kSdtEnd) {
    return;
  }
  std::ignore = document.DeleteText(at, 1);
  unseen.pop_back();
  repairs.push_back(Format(
      "the end mark put back at {} is taken out again: the command types the control's end mark "
      "back where it stood",
      at));
}

// Carries `command`, made on the text of its sender, past the moves and added marks `unseen` that
// the document holds and the sender does not, and them past it, as concurrent edits are.
ErrorRef CarryPast(core::CommandList& unseen, core::doc::DocCommand& command,
                   const core::doc::Document& document) {
  // The sender's text lacks what the unseen edits added: the paragraph marks, as moves keep the
  // text's length.
  int64_t length = document.length();
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      length -= core::doc::transformer::TextChange(*mutation);
    }
  }
  core::doc::SetDocCommandBaseLen(command, length);
  std::vector<int64_t> starts = MovedStarts(unseen);
  std::shared_ptr<core::Command> sent = std::make_shared<core::doc::DocCommand>(std::move(command));
  const core::doc::Transformer transformer;
  for (std::shared_ptr<core::Command>& edit : unseen) {
    const bool moves = MovesMark(*edit);
    if (!moves || TakesMovedMark(*sent, *edit)) {
      ASSIGN_OR_RETURN(core::TransformResult carried,
                       transformer.Transform({edit}, sent, false, false));
      edit = std::move(carried.commands.front());
      sent = std::move(carried.command);
      // Only past the last of them does the command stand on the document's own text.
      if (moves && &edit == &unseen.back()) TakeMarkLeftBeside(document, *sent, *edit);
      continue;
    }
    // A deletion of the sender that does not take the moved mark where the sender holds it goes
    // around the mark where it stands now: text deleted from behind an end mark through the
    // paragraph's mark leaves the mark, as the sender's text does.
    ASSIGN_OR_RETURN(core::TransformResult carried,
                     transformer.Transform({sent}, edit, true, true));
    sent = std::move(carried.commands.front());
    edit = std::move(carried.command);
  }
  DropMovesUndone(unseen);
  command = std::move(static_cast<core::doc::DocCommand&>(*sent));
  StartRangesBehindMovedStarts(std::move(starts), command);
  return {};
}

// Applies `command`, the `index`th of its revision, to `document` as an edit, by `executor`,
// which judges structure, as ApplyEditsToDocument says.
ErrorRef ApplyEdit(core::doc::Document& document, core::doc::DocumentCommandExecutor& executor,
                   core::doc::DocCommand command, int index, std::vector<std::string>& repairs,
                   core::CommandList& unseen) {
  TakeOutKeptEnd(document, unseen, command, repairs);
  if (!unseen.empty()) {
    if (ErrorRef failed = CarryPast(unseen, command, document)) {
      return CommandFailed(std::move(failed), index);
    }
  }
  auto result = executor.ExecuteCommandConsuming(document, std::move(command));
  if (!result.ok()) return CommandFailed(std::move(result), index);
  std::vector<std::string> made = executor.repairs();
  if (!executor.moved_marks().empty()) {
    AddUnseen(executor.moved_marks(), document.length(), unseen);
  }
  if (!unseen.empty()) TakeOutNeedlessParagraphs(document, unseen, made);
  for (const std::string& repair : made) repairs.push_back(Format("command {}: {}", index, repair));
  return {};
}

ErrorRef ApplyEdits(core::doc::Document& document, api::doc::pb::Revision& revision,
                    std::vector<std::string>& repairs, core::CommandList& unseen,
                    int first_command) {
  core::doc::DocumentCommandExecutor executor;
  executor.set_judges_structure(true);
  for (int i = first_command; i < revision.commands_size(); ++i) {
    RETURN_IF_ERROR(ApplyEdit(document, executor,
                              core::doc::DocCommand(std::move(*revision.mutable_commands(i))), i,
                              repairs, unseen));
  }
  return {};
}

// What the judgement of a model's edits repaired is the user's to know: the model says otherwise.
void WarnOfRepairs(const std::vector<std::string>& repairs) {
  for (const std::string& repair : repairs) kModelLogger.W("the model's {}", repair);
}

}  // namespace

ErrorOr<core::doc::Document> CmdsToDoc(api::doc::pb::Revision revision) {
  TimerWatcher<> timer("ExportDocApply");
  auto document = std::make_shared<core::doc::Document>();
  if (revision.commands().empty()) return MakeOKWithShared(std::move(document));
  core::doc::DocumentCommandExecutor executor;
  auto made = executor.ExecuteCommandConsuming(
      *document, core::doc::DocCommand(std::move(*revision.mutable_commands(0))));
  if (!made.ok()) return CommandFailed(std::move(made), 0);
  std::vector<std::string> repairs;
  core::CommandList unseen;
  RETURN_IF_ERROR(ApplyEdits(*document, revision, repairs, unseen, 1));
  WarnOfRepairs(repairs);
  return MakeOKWithShared(std::move(document));
}

ErrorRef ApplyEditsToDocument(core::doc::Document& document, api::doc::pb::Revision revision,
                              std::vector<std::string>& repairs, core::CommandList& unseen,
                              int first_command) {
  TimerWatcher<> timer("ExportDocApply");
  return ApplyEdits(document, revision, repairs, unseen, first_command);
}

ErrorOr<core::doc::Document> ReadModelToDoc(const std::string& path) {
  ErrorOr<unsigned char> first = GetFirstValidCharFromFile(path);
  RETURN_IF_ERROR(first);
  if (*first == '{') {
    api::doc::pb::Revision revision;
    RETURN_IF_ERROR(ReadPbFromJsonFile(path, false, revision));
    return CmdsToDoc(std::move(revision));
  }
  // Held whole while the document is made: each record is read from its place in it.
  std::string bytes;
  if (!ReadBytesFromFile(path, bytes)) return UnusableFile(pb::kReadBytesFileError, path);
  if (bytes.empty()) return UnusableFile(pb::kFileEmpty, path);
  // A revision holds commands alone, and a model of another kind fields besides, which the JSON
  // road refuses as unknown members; they are looked for before any command is executed.
  bool foreign = false;
  const bool scanned = ForEachField(bytes, [&foreign](uint32_t tag, CodedInputStream& input) {
    foreign = tag != kCommandTag;
    return !foreign && WireFormatLite::SkipField(&input, tag);
  });
  if (foreign) {
    return ForeignModelFile(pb::kBytesToPbError, path, "fields that no Revision has");
  }
  if (!scanned) return UnusableFile(pb::kBytesToPbError, path);
  TimerWatcher<> timer("ExportDocApply");
  auto document = std::make_shared<core::doc::Document>();
  core::doc::DocumentCommandExecutor executor;
  // A failure fails the job, which never reads the document again: nothing is to be rolled back.
  executor.options().rollback_enabled = false;
  // The first command makes the document, a part at a time; each later one is an edit, which is
  // judged by what it leaves as a whole.
  core::doc::DocumentCommandExecutor judge;
  judge.set_judges_structure(true);
  std::vector<std::string> repairs;
  core::CommandList unseen;
  int index = 0;
  ErrorRef failure;
  const bool read = ForEachField(bytes, [&](uint32_t tag, CodedInputStream& input) {
    if (tag != kCommandTag) return WireFormatLite::SkipField(&input, tag);
    std::span<const char> command;
    if (!ReadSpan(bytes, input, command)) return false;
    if (index == 0) {
      failure = ApplyCommandBytes(*document, executor, command, index++);
      return !failure;
    }
    core::doc::command::pb::Command edit;
    if (!edit.ParseFromArray(command.data(), static_cast<int>(command.size()))) {
      failure = Unreadable();
      return false;
    }
    failure = ApplyEdit(*document, judge, core::doc::DocCommand(std::move(edit)), index++, repairs,
                        unseen);
    return !failure;
  });
  // A command whose bytes do not parse leaves the file unusable as a whole.
  if (failure.code() == pb::kBytesToPbError) return UnusableFile(pb::kBytesToPbError, path);
  if (failure) return std::move(failure);
  if (!read) return UnusableFile(pb::kBytesToPbError, path);
  WarnOfRepairs(repairs);
  return MakeOKWithShared(std::move(document));
}

namespace {

template <typename Doc>
ErrorOr<api::doc::pb::Revision> Revise(Doc&& document) {
  TimerWatcher<> timer("ImportDocSerialize");
  auto revision = std::make_shared<api::doc::pb::Revision>();
  *revision->add_commands() =
      core::doc::BuildExtractCmdFromDocCommand(std::forward<Doc>(document))->TakeData();
  return MakeOKWithShared(std::move(revision));
}

}  // namespace

ErrorOr<api::doc::pb::Revision> DocToCmds(const core::doc::Document& document) {
  return Revise(document);
}

ErrorOr<api::doc::pb::Revision> DocToCmds(core::doc::Document&& document) {
  return Revise(std::move(document));
}

namespace {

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
      stream.WriteTag(kMutationTag);
      stream.WriteVarint64(size);
      write(stream);
    });
    written = written && !stream.HadError();
  }  // The stream gives back to `sink` the room that it did not fill.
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
