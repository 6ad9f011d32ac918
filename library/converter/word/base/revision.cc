#include "converter/word/base/revision.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/document/change_ids.h"
#include "converter/base/file.h"
#include "converter/base/timer_watcher.h"
#include "converter/pb/convert.pb.h"
#include "converter/word/base/judged_edits.h"
#include "converter/word/base/model_fields.h"
#include "converter/word/base/record_reader.h"

namespace brevane::docs::converter::word {
namespace {

using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;

constexpr Logger kModelLogger{"Model"};

// Mutations executed at once when a model file is read a part at a time.
constexpr int kMutationsPerBatch = 4096;

// As a parse of the whole model file fails.
ErrorRef Unreadable() { return MakeError(pb::kBytesToPbError); }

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

// ---- What a model stored before its import gave them may lack ----
//
// A model that an earlier import wrote may hold tracked changes of the id "" and bookmarks of no
// name, as their file left them: the package cannot write them, and the list of changes, keyed by
// id, keeps the first change of an id alone. The model's first command gives them what the import
// now gives them: ids that no change of text or range of the model holds, nor one given before.

// Takes the id of the tracked change that `record` inserts as held.
void ReserveChangeId(core::doc::RevisionIds& ids, const MutationData& record) {
  if (record.type() != core::doc::mutation::pb::ir) return;
  const std::string& id = record.property().revisionrange().id().value();
  if (!id.empty()) ids.Reserve(id);
}

// Gives the tracked changes that `record` sets or inserts without an id one that `ids` claims, and
// the bookmark that it inserts without a name one of its id, and without an id a fresh one.
void GiveStoredIds(core::doc::RevisionIds& ids, MutationData& record) {
  if (!record.has_property()) return;
  core::doc::mutation::pb::PropertySet& set = *record.mutable_property();
  if (record.type() == core::doc::mutation::pb::ir) {
    if (set.has_revisionrange() && set.revisionrange().id().value().empty()) {
      std::string id = ids.Claim({});
      record.mutable_id()->set_value(id);
      set.mutable_revisionrange()->mutable_id()->set_value(std::move(id));
    }
    if (set.has_bookmarkrange()) {
      model::CTBookmark& bookmark = *set.mutable_bookmarkrange();
      if (bookmark.id().value().empty()) {
        std::string id = core::uniqueid::GenerateUniqueId(6);
        record.mutable_id()->set_value(id);
        bookmark.mutable_id()->set_value(std::move(id));
      }
      core::doc::NameBookmark(bookmark);
    }
    return;
  }
  if (record.type() != core::doc::mutation::pb::mp) return;
  if (set.has_run()) core::doc::ClaimChangeIds(ids, *set.mutable_run());
  if (set.has_paragraph()) core::doc::ClaimChangeIds(ids, *set.mutable_paragraph());
  if (set.has_section()) core::doc::ClaimChangeIds(ids, *set.mutable_section());
  if (set.has_table() && set.table().has_tbl_pr()) {
    core::doc::ClaimChangeIds(ids, *set.mutable_table()->mutable_tbl_pr());
  }
  if (set.has_tablerow()) core::doc::ClaimChangeIds(ids, *set.mutable_tablerow());
  if (set.has_tablecell()) core::doc::ClaimChangeIds(ids, *set.mutable_tablecell());
}

// The ids of the tracked changes that the records of the model file `bytes` insert, every
// command's: those of the records whose type, which a writer puts first, is another than ir are
// not parsed. False when the bytes do not parse.
bool ReserveChangeIds(std::span<const char> bytes, core::doc::RevisionIds& ids) {
  return ForEachField(bytes, [&](uint32_t tag, CodedInputStream& input) {
    if (tag != kCommandTag) return WireFormatLite::SkipField(&input, tag);
    std::span<const char> command;
    if (!ReadSpan(bytes, input, command)) return false;
    return ForEachField(command, [&](uint32_t tag, CodedInputStream& input) {
      if (tag != kMutationTag) return WireFormatLite::SkipField(&input, tag);
      std::span<const char> value;
      if (!ReadSpan(command, input, value)) return false;
      CodedInputStream head(reinterpret_cast<const uint8_t*>(value.data()),
                            static_cast<int>(value.size()));
      uint32_t type = 0;
      if (head.ReadTag() == kRecordTypeTag && head.ReadVarint32(&type) &&
          type != core::doc::mutation::pb::ir) {
        return true;
      }
      MutationData record;
      if (!record.ParseFromArray(value.data(), static_cast<int>(value.size()))) return false;
      ReserveChangeId(ids, record);
      return true;
    });
  });
}

// Reads the record in `bytes`, with the result of the generated parser, into the mutation that is
// to hold it, when its type comes first as a writer puts it, so that the record is not moved on
// its way; false when it does not parse.
bool AddRecordBytes(core::doc::DocCommand& batch, std::span<const char> bytes, int position,
                    PropertyMutations& properties, core::doc::RevisionIds& ids) {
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
  GiveStoredIds(ids, record);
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
                           std::span<const char> bytes, int index, core::doc::RevisionIds& ids) {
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
    if (!AddRecordBytes(batch, value, ++position, properties, ids)) return false;
    return batch.mutations().size() < kMutationsPerBatch || execute();
  });
  if (failure) return failure;
  if (!read) return Unreadable();
  if (!execute()) return failure;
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
  core::doc::RevisionIds ids;
  for (const core::doc::command::pb::Command& command : revision.commands()) {
    for (const MutationData& record : command.mutations()) ReserveChangeId(ids, record);
  }
  for (MutationData& record : *revision.mutable_commands(0)->mutable_mutations()) {
    GiveStoredIds(ids, record);
  }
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
  core::doc::RevisionIds ids;
  if (!ReserveChangeIds(bytes, ids)) return UnusableFile(pb::kBytesToPbError, path);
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
      failure = ApplyCommandBytes(*document, executor, command, index++, ids);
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

}  // namespace brevane::docs::converter::word
