#include "collab/core/sheet/command/rebuild/rebuild_document.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/io/coded_stream.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/cell_appliers.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/command/rebuild/stored_values.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

std::unique_ptr<ReleasableBytes> ReleasableBytes::Make(size_t size) {
  if (size == 0) return std::unique_ptr<ReleasableBytes>(new ReleasableBytes(nullptr, 0));
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return std::unique_ptr<ReleasableBytes>(new ReleasableBytes(static_cast<char*>(data), size));
}

ReleasableBytes::~ReleasableBytes() {
  if (data_ != nullptr) munmap(data_, size_);
}

void ReleasableBytes::Release(const char* begin, const char* end) {
  static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) / kPage * kPage;
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) / kPage * kPage;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

namespace {

using mutation::pb::SheetError;

// Stored content that does not read. The code lies outside SheetError, as stored clients know it.
constexpr int32_t kParseFailedCode = 12535;
inline constexpr ErrorConst ParseCommandsError{kParseFailedCode, "Parse commands failed."};
inline constexpr ErrorConst ParseSheetError{kParseFailedCode, "Parse sheet failed."};

// The row and column counts of each grid sheet, by id.
using SheetCounts = std::unordered_map<std::string, std::pair<int32_t, int32_t>>;

// Kinds that say nothing of a sheet's counts, and whose workbook step would cost much.
bool ShouldSkipApplyForGetSheetRowColSet(int32_t kind) {
  switch (kind) {
    case mutation::pb::Type_add_drawing:
    case mutation::pb::Type_update_drawing:
    case mutation::pb::Type_remove_drawing:
    case mutation::pb::Type_set_cell:
    case mutation::pb::Type_set_range:
      return true;
    default:
      return false;
  }
}

ErrorRef NoApplierError(int32_t kind) {
  return MakeError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                   Format("no applier for sheet mutation kind {}", kind));
}

// Runs `visit(applier, mutation)` on every mutation of `commands`, in order, and stops at the
// first failure. A mutation without an applier fails.
template <typename Visit>
ErrorRef ForEachMutation(const SheetCommandList& commands, Visit&& visit) {
  for (const std::shared_ptr<SheetCommand>& command : commands) {
    for (const std::shared_ptr<Mutation>& mutation : command->mutations()) {
      const MutationApplier* applier = GetMutationApplier(mutation->Type());
      if (applier == nullptr) return NoApplierError(mutation->Type());
      RETURN_IF_ERROR(visit(*applier, *mutation));
    }
  }
  return nullptr;
}

// The counts that the workbook steps of `workbook_commands` alone give each grid sheet, from one
// pass over a scratch workbook, and those that a sheet made by one of `revisions` has when it is
// made. A sheet that has not loaded follows the revisions' row and column changes in its counts,
// so it loads with these and hears of the changes again.
SheetCounts CountSheets(const SheetCommandList& workbook_commands,
                        const std::vector<SheetCommandList>& revisions) {
  Workbook scratch;
  (void)ForEachMutation(workbook_commands, [&](const MutationApplier& applier, const Mutation& m) {
    if (!ShouldSkipApplyForGetSheetRowColSet(m.Type())) applier.ApplyInWorkbook(scratch, m);
    return ErrorRef();
  });
  for (const SheetCommandList& revision : revisions) {
    (void)ForEachMutation(revision, [&](const MutationApplier& applier, const Mutation& m) {
      if (m.Type() == mutation::pb::Type_insert_sheet) applier.ApplyInWorkbook(scratch, m);
      return ErrorRef();
    });
  }
  SheetCounts counts;
  const SheetManager& sheets = scratch.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    if (sheet.type() == model::STSheetType_grid) {
      counts[sheet.id()] = {sheet.row_count(), sheet.col_count()};
    }
  }
  return counts;
}

// Turns the not-loaded grid sheet `sheet_id` into a loaded worksheet. False when there is no such
// sheet or it has loaded.
bool InitSheet(Workbook& workbook, const std::string& sheet_id, const SheetCounts& counts) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(sheet_id);
  if (sheet == nullptr || sheet->HasLoaded()) return false;
  if (const auto found = counts.find(sheet_id); found != counts.end()) {
    sheets.InitWorksheetFromTemporary(sheet_id, found->second.first, found->second.second);
  } else {
    sheets.InitWorksheetFromTemporary(sheet_id);
  }
  return true;
}

// The positions of a stored set-range mutation read at a time: a few megabytes of messages.
constexpr size_t kStoredPositionsBatch = size_t{1} << 13;

// The positions of one batch at a time, made on an arena that the next batch takes over: as
// messages of their own, each cell's parts were freed one by one and made again for the next.
// The mutation holds them without owning them, for as long as the batch is applied.
class BatchPositions {
 public:
  explicit BatchPositions(SetRangeMutation::Positions& positions)
      : arena_(BatchArenaOptions()), positions_(positions) {}
  BatchPositions(const BatchPositions&) = delete;
  BatchPositions& operator=(const BatchPositions&) = delete;
  ~BatchPositions() { Clear(); }

  // Takes the last batch's positions out of the mutation and lets go of them.
  void Clear() {
    positions_.UnsafeArenaExtractSubrange(0, positions_.size(), nullptr);
    arena_.Reset();
  }

  // A new position at the end of the mutation's.
  mutation::pb::CellDeltaAtPosition* Add() {
    auto* position =
        google::protobuf::Arena::CreateMessage<mutation::pb::CellDeltaAtPosition>(&arena_);
    positions_.UnsafeArenaAddAllocated(position);
    return position;
  }

 private:
  google::protobuf::Arena arena_;
  SetRangeMutation::Positions& positions_;
};

// Applies the sheet step of `stored.mutation` over its positions batch by batch, as it would apply
// them all at once: each cell is written alone, over stores that intern what they are given.
ErrorRef ApplyStoredPositions(Workbook& workbook, Sheet& sheet, const StoredPositions& stored) {
  SetRangeMutation& mutation = *stored.mutation;
  SetRangeMutation::Positions& positions = mutation.mutable_positions();
  struct Empty {
    SetRangeMutation& mutation;
    StoredValues* values;
    ~Empty() {
      SetRangeMutation::Positions().Swap(&mutation.mutable_positions());
      if (values == nullptr) return;
      mutation.mutable_value_delta().Clear();
      values->Clear();
    }
  } empty{mutation, stored.values.get()};
  // Emptied before `empty` empties the mutation.
  BatchPositions batch(positions);
  std::optional<BatchValues> batch_values;
  // One over all batches, as over the whole mutation: what earlier batches stored is not stored
  // again. The batch tables are numbered anew for each batch, so their positions are keyed by the
  // entries of the stored table that they stand for.
  CellDeltaIdMapper ids;
  if (stored.values != nullptr) {
    batch_values.emplace(*stored.values);
    constexpr std::pair<CellDeltaIdMapper::Pool, StoredValues::Pool> kKeyed[] = {
        {CellDeltaIdMapper::kStrings, StoredValues::kStrings},
        {CellDeltaIdMapper::kDataValidations, StoredValues::kDataValidations},
        {CellDeltaIdMapper::kFormulaCalcDatas, StoredValues::kFormulaCalcDatas},
        {CellDeltaIdMapper::kFormulas, StoredValues::kFormulas}};
    for (const auto& [pool, entries] : kKeyed) {
      ids.KeyPositions(pool, batch_values->StoredIndexes(entries));
    }
    // Each batch's table is let go of after its write.
    ids.MoveCalcDatasFrom(mutation.mutable_value_delta(), &batch_values->ModelSources());
  }
  google::protobuf::io::CodedInputStream records(
      reinterpret_cast<const uint8_t*>(stored.records.data()),
      static_cast<int>(stored.records.size()));
  const char* released = stored.records.data();
  for (size_t next = 0; next < stored.count;) {
    batch.Clear();
    // What the last batch read is written to the sheet already.
    const char* const read = stored.records.data() + records.CurrentPosition();
    stored.bytes->Release(released, read);
    released = read;
    const size_t end = std::min(next + kStoredPositionsBatch, stored.count);
    for (; next < end; ++next) {
      uint32_t size = 0;
      if (!records.ReadVarint32(&size)) return ParseSheetError();
      const char* data = stored.records.data() + records.CurrentPosition();
      if (!records.Skip(static_cast<int>(size))) return ParseSheetError();
      mutation::pb::CellDeltaAtPosition& position = *batch.Add();
      // Most cells are read without a parse.
      if (!ReadPlainPosition(std::string_view(data, size), position) &&
          !position.ParseFromArray(data, static_cast<int>(size))) {
        return ParseSheetError();
      }
    }
    if (batch_values && !batch_values->Take(positions, mutation.mutable_value_delta())) {
      return ParseSheetError();
    }
    RETURN_IF_ERROR(WriteSetRangeWith(workbook, sheet, mutation, ids));
  }
  return nullptr;
}

// Replays into the loaded sheet `sheet_id` the sheet steps of `own` and of every revision that
// affect it; the mutations of `stored` read their positions as they are applied.
ErrorRef ReplayIntoSheet(Workbook& workbook, const std::string& sheet_id,
                         const SheetCommandList& own,
                         const std::vector<SheetCommandList>& revisions,
                         const StoredPositionsMap* stored = nullptr) {
  const std::shared_ptr<Sheet> sheet = workbook.mutable_sheet_manager().GetSheetById(sheet_id);
  auto replay = [&](const MutationApplier& applier, const Mutation& mutation) -> ErrorRef {
    for (const std::string& id : applier.GetAffectedSheetIds(workbook, mutation)) {
      if (id != sheet_id) continue;
      if (stored != nullptr) {
        if (const auto found = stored->find(&mutation); found != stored->end()) {
          return ApplyStoredPositions(workbook, *sheet, found->second);
        }
      }
      return applier.ApplyInSheet(workbook, *sheet, mutation);
    }
    return nullptr;
  };
  RETURN_IF_ERROR(ForEachMutation(own, replay));
  for (const SheetCommandList& revision : revisions) {
    RETURN_IF_ERROR(ForEachMutation(revision, replay));
  }
  return nullptr;
}

const SheetCommandList& OwnCommands(const SerializedMissingData& data, const std::string& id) {
  static const SheetCommandList kNone;
  const auto found = data.sheet_commands.find(id);
  return found == data.sheet_commands.end() ? kNone : found->second;
}

ErrorOr<SheetCommandList> OwnCommands(const SerializedMissingRawData& data, const std::string& id) {
  const auto found = data.sheet_commands.find(id);
  if (found == data.sheet_commands.end()) return SheetCommandList();
  ErrorOr<SheetCommandList> parsed = ParseCommands(found->second);
  if (parsed.code() == kParseFailedCode) return ParseSheetError();
  return parsed;
}

// Loads the grid sheet `sheet_id` with its own stored content and, when `revisions` is set, the
// sheet steps of those revisions.
ErrorRef RebuildSheetWith(Workbook& workbook, const std::string& sheet_id,
                          const SheetCounts& counts, const SerializedMissingData& data,
                          const std::vector<SheetCommandList>& revisions) {
  if (!InitSheet(workbook, sheet_id, counts)) return nullptr;
  return ReplayIntoSheet(workbook, sheet_id, OwnCommands(data, sheet_id), revisions,
                         &data.stored_positions);
}

ErrorRef RebuildSheetWith(Workbook& workbook, const std::string& sheet_id,
                          const SheetCounts& counts, const SerializedMissingRawData& data,
                          const std::vector<SheetCommandList>& revisions) {
  if (!InitSheet(workbook, sheet_id, counts)) return nullptr;
  ErrorOr<SheetCommandList> own = OwnCommands(data, sheet_id);
  RETURN_IF_ERROR(own);
  return ReplayIntoSheet(workbook, sheet_id, *own, revisions);
}

// Fails with 12002 when a sheet that `mutation` affects is missing.
ErrorRef CheckAffectedSheets(const Workbook& workbook, const MutationApplier& applier,
                             const Mutation& mutation) {
  for (const std::string& id : applier.GetAffectedSheetIds(workbook, mutation)) {
    if (workbook.sheet_manager().GetSheetById(id) == nullptr) {
      return MakeError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                       Format("the workbook holds no sheet {}", id));
    }
  }
  return nullptr;
}

// Where a revision mutation stands, counted from 1, for messages.
struct MutationPlace {
  size_t revision;
  size_t command;
  size_t mutation;
};

// A failure of the revision mutation at `place`: "revision 2, command 1, mutation 3
// (kSheetMergeCells) on sheet 000001 is refused: " and what is wrong. A mutation that its check
// refuses, or that names a sheet the workbook does not hold, is refused with 12002 whatever the
// check's own code; one whose steps fail as it is applied "fails", with the code of the step.
ErrorRef FailureAt(const MutationApplier& applier, const Mutation& mutation,
                   const MutationPlace& place, const ErrorRef& error, bool refused) {
  const std::string sheet = applier.SheetOf(mutation);
  return MakeError(
      refused ? static_cast<int32_t>(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT) : error.code(),
      Format("revision {}, command {}, mutation {} ({}){}{} {}: {}", place.revision, place.command,
             place.mutation, MutationTypeToString(mutation.Type()),
             sheet.empty() ? "" : " on sheet ", sheet, refused ? "is refused" : "fails",
             error->message));
}

// Applies one revision mutation as the executor did, after the check that the executor ran when
// the command was made, so that a command that could not have been made is refused in words
// rather than dropped or half applied; nothing of it is applied then.
ErrorRef ApplyRevisionMutation(Workbook& workbook, const Mutation& mutation,
                               const MutationPlace& place, const ExecuteOptions& replay) {
  const MutationApplier* applier = GetMutationApplier(mutation.Type());
  if (applier == nullptr) return NoApplierError(mutation.Type());
  if (ErrorRef missing = CheckAffectedSheets(workbook, *applier, mutation)) {
    return FailureAt(*applier, mutation, place, missing, true);
  }
  if (ErrorRef refused = applier->Check(workbook, mutation, nullptr)) {
    return FailureAt(*applier, mutation, place, refused, true);
  }
  if (ErrorRef failed = ApplyMutation(workbook, mutation, replay)) {
    return FailureAt(*applier, mutation, place, failed, false);
  }
  return nullptr;
}

// Every grid sheet is loaded with its own content before any revision, and each revision
// mutation is then applied whole, as the executor applied it: its sheet steps meet the workbook's
// sheets and names as they stood at that revision, not as the last revision leaves them. A sheet
// that a revision inserts is loaded at its insertion.
template <typename Data>
ErrorRef RebuildAll(Workbook& workbook, const Data& data) {
  RETURN_IF_ERROR(RebuildWorkbook(workbook, data.workbook_commands, {}));
  const SheetCounts counts = CountSheets(data.workbook_commands, {});
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    RETURN_IF_ERROR(RebuildSheetWith(workbook, id, counts, data, {}));
  }
  const ExecuteOptions replay{.check_mutations = false};
  for (size_t r = 0; r < data.revisions.size(); ++r) {
    const SheetCommandList& revision = data.revisions[r];
    for (size_t c = 0; c < revision.size(); ++c) {
      const std::vector<std::shared_ptr<Mutation>>& mutations = revision[c]->mutations();
      for (size_t m = 0; m < mutations.size(); ++m) {
        const MutationPlace place{.revision = r + 1, .command = c + 1, .mutation = m + 1};
        RETURN_IF_ERROR(ApplyRevisionMutation(workbook, *mutations[m], place, replay));
      }
    }
  }
  return nullptr;
}

}  // namespace

std::unordered_set<std::string> GetMissingSheetIds(
    const Workbook& workbook, const std::unordered_set<std::string>& sheet_ids) {
  std::unordered_set<std::string> missing;
  for (const std::string& id : sheet_ids) {
    if (!workbook.sheet_manager().HasLoaded(id)) missing.insert(id);
  }
  return missing;
}

ErrorOr<SheetCommandList> ParseCommands(std::string_view bytes) {
  command::pb::Commands message;
  if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return ParseCommandsError();
  }
  SheetCommandList commands;
  commands.reserve(message.commands_size());
  for (command::pb::Command& stored : *message.mutable_commands()) {
    ErrorOr<SheetCommand> command = SheetCommand::FromMessage(std::move(stored));
    RETURN_IF_ERROR(command);
    commands.push_back(std::make_shared<SheetCommand>(std::move(command).Take()));
  }
  return commands;
}

ErrorRef RebuildWorkbook(Workbook& workbook, const SheetCommandList& workbook_commands,
                         const std::vector<SheetCommandList>& revisions) {
  // A sheet that the stored workbook makes but cannot hold (a name or id it has already) would
  // be left out with all it holds, so its refusal fails the rebuild.
  RETURN_IF_ERROR(
      ForEachMutation(workbook_commands, [&](const MutationApplier& applier, const Mutation& m) {
        if (m.Type() == mutation::pb::Type_insert_sheet) {
          RETURN_IF_ERROR(CheckInsertSheetHoldable(workbook, m));
        }
        applier.ApplyInWorkbook(workbook, m);
        return ErrorRef();
      }));
  SheetManager& sheets = workbook.mutable_sheet_manager();
  auto replay = [&](const MutationApplier& applier, const Mutation& mutation) -> ErrorRef {
    RETURN_IF_ERROR(CheckAffectedSheets(workbook, applier, mutation));
    applier.ApplyInWorkbook(workbook, mutation);
    for (const std::string& id : applier.GetAffectedSheetIds(workbook, mutation)) {
      const std::shared_ptr<Sheet> sheet = sheets.GetSheetById(id);
      if (applier.ShouldApplyInSheet(sheet.get())) {
        RETURN_IF_ERROR(applier.ApplyInSheet(workbook, *sheet, mutation));
      }
    }
    return nullptr;
  };
  for (const SheetCommandList& revision : revisions) {
    RETURN_IF_ERROR(ForEachMutation(revision, replay));
  }
  return nullptr;
}

ErrorRef RebuildSheet(Workbook& workbook, const std::string& sheet_id,
                      const SerializedMissingData& data) {
  return RebuildSheetWith(workbook, sheet_id, CountSheets(data.workbook_commands, data.revisions),
                          data, data.revisions);
}

ErrorRef RebuildSheet(Workbook& workbook, const std::string& sheet_id,
                      const SerializedMissingRawData& data) {
  return RebuildSheetWith(workbook, sheet_id, CountSheets(data.workbook_commands, data.revisions),
                          data, data.revisions);
}

ErrorRef RebuildDocument(Workbook& workbook, const SerializedMissingData& data) {
  return RebuildAll(workbook, data);
}

ErrorRef RebuildDocument(Workbook& workbook, const SerializedMissingRawData& data) {
  return RebuildAll(workbook, data);
}

}  // namespace brevane::docs::core::sheet
