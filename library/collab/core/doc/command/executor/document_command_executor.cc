#include "collab/core/doc/command/executor/document_command_executor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/pb/commontype.pb.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/structure/control_repairs.h"
#include "collab/core/doc/structure/story_anchors.h"
#include "collab/core/doc/structure/structure_judge.h"
#include "collab/core/doc/structure/structure_marks.h"
#include "collab/core/doc/structure/structure_walk.h"
#include "collab/core/doc/structure/text_ranges.h"

namespace brevane::docs::core::doc {
namespace {

// Commands longer than this run in one transaction of the document's lists.
constexpr size_t kTransactionThreshold = 20;

// Switches the document to the fastest way of taking many changes, and back at the end.
class PerfGuard {
 public:
  // `mutation_count` is the length of the command's own list.
  PerfGuard(Document& document, const DocCommand& command, size_t mutation_count)
      : document_(document) {
    // A keyframe builds a whole document; its runs are joined as they are made, not afterwards.
    if (command.type() == command::pb::DocKeyframe && document.runs().merge_enabled()) {
      document.runs().set_merge_enabled(false);
      restore_run_merging_ = true;
    }
    if (command.type() == command::pb::DocKeyframe || mutation_count > kTransactionThreshold) {
      document.BeginTransaction();
      in_transaction_ = true;
    }
  }
  PerfGuard(const PerfGuard&) = delete;
  PerfGuard& operator=(const PerfGuard&) = delete;
  ~PerfGuard() {
    if (restore_run_merging_) document_.runs().set_merge_enabled(true);
    if (in_transaction_) document_.CommitTransaction();
  }

 private:
  Document& document_;
  bool restore_run_merging_ = false;
  bool in_transaction_ = false;
};

// A carriage return inside a paragraph is written as the line break that it shows as, and read
// back as one: typed text takes line breaks in its place, which the repairs note.
void WriteCarriageReturnsAsBreaks(DocMutation& mutation, std::vector<std::string>& repairs) {
  if (mutation.kind() != MutationType::kInsertText) return;
  auto& insert = static_cast<InsertTextMutation&>(mutation);
  if (insert.Text().find(PlaceHolder::kCarriageReturn) == std::u16string::npos) return;
  std::u16string text = insert.Text();
  const auto count = std::ranges::count(text, PlaceHolder::kCarriageReturn);
  std::ranges::replace(text, PlaceHolder::kCarriageReturn, PlaceHolder::kLineBreak);
  insert.SetText(std::move(text));
  if (count == 1) {
    repairs.push_back(
        Format("1 carriage return typed at {} is a line break, which the package reads it back as",
               insert.Index()));
    return;
  }
  repairs.push_back(Format(
      "{} carriage returns typed at {} are line breaks, which the package reads them back as",
      count, insert.Index()));
}

// The package has no place for web settings, which the export writes no part of: a change of them
// is dropped, which the repairs note, so that the document keeps what its package holds.
void DropWebSettings(DocMutation& mutation, std::vector<std::string>& repairs) {
  if (mutation.kind() != MutationType::kModifySetting) return;
  auto& change = static_cast<ModifySettingMutation&>(mutation);
  const model::CTWebSettings* web = change.web_settings();
  if (web == nullptr || web->ByteSizeLong() == 0) return;
  change.data().mutable_property()->clear_websettings();
  repairs.emplace_back("the web settings sent are dropped: the package has no place for them");
}

// The mutations to carry out: those of the command, with empty mutations left out and multi
// mutations replaced by their members.
void Flatten(const MutationList& mutations, MutationList& out) {
  for (const std::shared_ptr<Mutation>& entry : mutations) {
    if (entry == nullptr) continue;
    const auto& change = AsDocMutation(*entry);
    if (change.kind() == MutationType::kEmpty) continue;
    if (const auto* multi = MutationCast<MultiMutation>(change)) {
      Flatten(*multi->content(), out);
    } else {
      out.push_back(entry);
    }
  }
}

bool NeedsFlattening(const MutationList& mutations) {
  for (const std::shared_ptr<Mutation>& entry : mutations) {
    if (entry == nullptr) return true;
    const MutationType kind = AsDocMutation(*entry).kind();
    if (kind == MutationType::kEmpty || kind == MutationType::kMulti) return true;
  }
  return false;
}

// The reverses of the mutations, the last mutation's first, each mutation's in their own order.
MutationList JoinReverses(MutationList&& reverses, const std::vector<size_t>& starts) {
  MutationList joined;
  joined.reserve(reverses.size());
  size_t end = reverses.size();
  for (size_t i = starts.size(); i-- > 0;) {
    for (size_t j = starts[i]; j < end; ++j) joined.push_back(std::move(reverses[j]));
    end = starts[i];
  }
  return joined;
}

inline constexpr ErrorConst UnknownMutationError{16024, "unsupported mutation kind"};

// A refusal that names the mutation: its place in the command, from 0, and the name of its kind
// as the stored records write it.
std::string MutationName(size_t index, MutationType type) {
  const auto kind = static_cast<mutation::pb::Type>(type);
  const std::string& name = mutation::pb::Type_IsValid(kind) ? mutation::pb::Type_Name(kind) : "";
  return Format("mutation {} (\"{}\")", index, name);
}

ErrorRef NameMutation(ErrorRef refused, size_t index, const DocMutation& mutation) {
  return MakeError(refused.code(),
                   Format("{}: {}", MutationName(index, mutation.kind()), refused->message));
}

inline constexpr ErrorConst StructureError{16024, ""};

// The first mark behind a span that the command changed that is left without the paragraph mark
// that it needs before it.
std::optional<StructureFault> MarkLeftBare(const Document& document, const TouchedSpans& touched) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    std::string fault = MarkWithoutParagraph(document, span.range.end);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
  }
  return std::nullopt;
}

// Where `mutation` inserts a range of an id that an empty range of its kind holds, as one that a
// deletion left empty, and its sender gives the range its extent back, as its undo of the deletion
// does: the empty range goes, so that the one sent takes its place (ValidateCarriedRange refuses
// one of an id that a range holds with text in it). What is said of it where the empty range is
// one that apply anchored at its comment's reference, as it anchors a comment whose range a
// deletion took while its reference stayed, which the sender never held; empty otherwise. Adds to
// `given` the insertions that give the empty ranges back where they stood.
std::string GiveWayToRangesSent(Document& document, const DocMutation& mutation,
                                std::vector<std::shared_ptr<InsertRangeMutation>>& given) {
  if (mutation.kind() != MutationType::kInsertRange) return {};
  const auto& insert = static_cast<const RangeMutation&>(mutation);
  std::string said;
  if (const model::CTMarkupRange* sent = insert.comment_range()) {
    const std::string& id = sent->id().value();
    const Int64Range held = document.comment_ranges().FindRange(id);
    if (held.IsValid() && held.start == held.end &&
        (insert.start_idx() != held.start || insert.end_idx() != held.end) &&
        std::ranges::any_of(document.comments().FindAllById({id}), [&](const auto& reference) {
          return reference.position() - 1 == held.start;
        })) {
      said = Format(
          "the comment \"{}\" held an empty range at its reference at {}, where a deletion had "
          "left it without one: the range sent at [{}, {}) takes its place",
          id, held.start, insert.start_idx(), insert.end_idx());
    }
  }
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                          \
  if (const model::Message* sent = insert.accessor()) {                                 \
    const Int64Range held = document.list().FindRange(sent->id().value());              \
    if (held.IsValid() && held.start == held.end) {                                     \
      for (const auto& point : document.list().FindExact(held.start).value().points) {  \
        if (point.id() != sent->id().value()) continue;                                 \
        given.push_back(                                                                \
            std::make_shared<InsertRangeMutation>(held.start, held.end, *point.value)); \
        break;                                                                          \
      }                                                                                 \
      model::Message key;                                                               \
      key.mutable_id()->set_value(sent->id().value());                                  \
      std::ignore = document.DeleteRange(key);                                          \
    }                                                                                   \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return said;
}

// Where `mutation` deletes an id whose range took the place of empty ones (`given_way`): an undo
// (`undoing`), as of that range's insertion, gives them back, each where it stood beside the start
// of the range sent, which is where it stands now but for what moved it since; the insertions that
// do, made before the deletion. Any deletion of the id takes them from `given_way`: one that no
// undo sends leaves the id no range.
std::vector<std::shared_ptr<InsertRangeMutation>> EmptyRangesGivenBack(
    const Document& document, const DocMutation& mutation, bool undoing,
    EmptyRangesGivenWay& given_way) {
  std::vector<std::shared_ptr<InsertRangeMutation>> back;
  if (mutation.kind() != MutationType::kDeleteRange || given_way.empty()) return back;
  const auto found = given_way.find(static_cast<const RangeMutation&>(mutation).id());
  if (found == given_way.end()) return back;
  for (EmptyRangeGivenWay& given : found->second) {
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                            \
  if (given.empty->accessor() != nullptr) {                                               \
    const Int64Range now = document.list().FindRange(found->first);                       \
    if (undoing && now.IsValid()) {                                                       \
      const int64_t at = std::clamp<int64_t>(                                             \
          now.start + given.empty->start_idx() - given.sent_start, 0, document.length()); \
      given.empty->set_start_idx(at);                                                     \
      given.empty->set_end_idx(at);                                                       \
      back.push_back(std::move(given.empty));                                             \
    }                                                                                     \
    continue;                                                                             \
  }
    BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  }
  given_way.erase(found);
  return back;
}

// What is said of a range deletion that deletes nothing: the appliers pass over an id that no
// range holds, and a deletion of no id; empty where a range has the id, and where the id is that of
// a tracked change that the judgement dropped, which it said (taken from `dropped`).
std::string RangeDeletionDropped(const Document& document, const DocMutation& mutation,
                                 std::set<std::string, std::less<>>& dropped) {
  if (mutation.kind() != MutationType::kDeleteRange) return {};
  const std::string& id = static_cast<const RangeMutation&>(mutation).id();
  if (id.empty()) {
    return "the deletion of a range of no id sent is dropped: a range is deleted by its id";
  }
#define BREVANE_ROW(kind, field, Message, accessor, list, ...) \
  if (!document.list().FindAllById({id}).empty()) return {};
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  if (const auto said = dropped.find(id); said != dropped.end()) {
    dropped.erase(said);
    return {};
  }
  return Format(
      "the deletion of the range \"{}\" sent is dropped: no range of the document has that id", id);
}

// Notes in a command's touched spans where a mutation, about to be applied, changes the
// text or the entries that make its structure; the formatting of runs makes none.
class TouchRecorder {
 public:
  explicit TouchRecorder(const DocMutation& mutation) {
    switch (mutation.kind()) {
      case MutationType::kInsertText: {
        const auto& insert = static_cast<const InsertTextMutation&>(mutation);
        insert_ = {insert.index(), static_cast<int64_t>(insert.text().size()),
                   TouchedSpans::HoldsStructure(insert.text())};
        break;
      }
      case MutationType::kDeleteText: {
        const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
        deletion_ = Int64Range{deletion.start_index(), deletion.end_index()};
        break;
      }
      case MutationType::kModifyProperty: {
        const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
        const ModifyPropertyMutation::ModifyType type = change.modify_type();
        if (type != mutation::pb::run && type != mutation::pb::markTemp &&
            type != mutation::pb::unMarkTemp) {
          key_ = change.end_idx();
        }
        // Run properties that the package cannot write everywhere: text effects given to a
        // paragraph mark, which it has no place for, and a math run's outside an equation.
        if (const model::CTRPrWml* run = change.run_property();
            type == mutation::pb::run && run != nullptr &&
            (run->has_eg_r_pr_text_effects() || run->has_m_r_pr())) {
          formatted_ = Int64Range{change.start_idx(), change.end_idx()};
        }
        // The anchor of a text box may stop holding it.
        anchor_ = type == mutation::pb::drawing || type == mutation::pb::picture ||
                  type == mutation::pb::embeddedObject;
        // A comment's reference may be pointed at another comment, leaving its own without one.
        reference_ = type == mutation::pb::commentRef;
        // A header, footer, comment or text box given another id leaves what names its own
        // without it.
        story_mark_ = type == mutation::pb::headerContent || type == mutation::pb::footerContent ||
                      type == mutation::pb::commentContent || type == mutation::pb::textboxContent;
        break;
      }
      case MutationType::kInsertRange:
      case MutationType::kDeleteRange:
        range_id_ = static_cast<const RangeMutation&>(mutation).id();
        range_deleted_ = mutation.kind() == MutationType::kDeleteRange;
        if (static_cast<const RangeMutation&>(mutation).range_type() ==
            mutation::pb::revisionRange) {
          change_extent_ = Int64Range{mutation.start_idx(), mutation.end_idx()};
          if (range_deleted_) undone_ = change_extent_;
        }
        break;
      default:
        break;
    }
  }

  // Before the mutation is applied.
  void Before(const Document& document, TouchedSpans& touched, TakenAnchors& anchors,
              size_t index) {
    if (undone_) pieces_ = PiecesCutFrom(document, *range_id_, *undone_);
    if (anchor_) anchors.Changing(document, key_, index);
    if (reference_) anchors.ChangingReference(document, key_, index);
    if (story_mark_) anchors.ChangingStoryMark(document, key_, index);
    if (!deletion_) return;
    touched.Deleting(document, deletion_->start, deletion_->end, index);
    anchors.Deleting(document, deletion_->start, deletion_->end, index);
  }
  void After(TouchedSpans& touched, size_t index) {
    if (insert_) touched.Inserted(insert_->position, insert_->length, insert_->structural, index);
    if (key_ >= 0) touched.Changed(key_, index);
    if (formatted_) touched.Add({*formatted_, index, false});
    if (range_id_) {
      touched.RangeChanged(*range_id_, range_deleted_, index, std::move(pieces_), change_extent_);
    }
  }

 private:
  struct Insert {
    int64_t position;
    int64_t length;
    bool structural;
  };
  std::optional<Insert> insert_;
  std::optional<Int64Range> deletion_;
  int64_t key_ = -1;
  // Of run properties that the package cannot write everywhere, over this span.
  std::optional<Int64Range> formatted_;
  bool anchor_ = false;      // Of a drawing's, a picture's or an object's properties, at `key_`.
  bool reference_ = false;   // Of a comment reference's properties, at `key_`.
  bool story_mark_ = false;  // Of a header's, footer's, comment's or text box's mark, at `key_`.
  std::optional<std::string> range_id_;
  bool range_deleted_ = false;
  // Of a tracked change: its extent as sent; of one deleted, that extent, and the pieces cut from
  // it there.
  Int64Range change_extent_ = kInvalidInt64Range;
  std::optional<Int64Range> undone_;
  std::vector<std::string> pieces_;
};

}  // namespace

// One execution of a command.
struct DocumentCommandExecutor::Run {
  Document& document;
  DocCommand& command;
  std::span<std::shared_ptr<Mutation>> mutations;
  // The length of the command's own list, multi mutations counted once.
  size_t mutation_count = 0;
  const ExecuteContext& context;
  bool with_undo = false;
  // Each mutation may give up what it carries, and is released once applied.
  bool consume = false;
  // The place of the first mutation in the whole command, by which refusals name mutations.
  size_t first_index = 0;
  // A trial is checked without the permission rules, and fails on any finding of the validator.
  bool trial = false;
  // Set when the time limit is what stopped it.
  bool timed_out = false;
  // Where the mutations changed the structure, and their kinds by place, while it is judged.
  TouchedSpans touched;
  std::vector<MutationType> kinds;
  // The comments and text boxes whose anchors its deletions took or its changes may have left.
  TakenAnchors anchors;
  // The merges that its deletions of rows repaired, which its own judgement leaves as repaired.
  std::vector<MergeRepair> merges;
  // The tracked changes kept out of text typed at their start, each with the mutation that typed
  // it.
  std::vector<std::pair<ChangeKeptOut, size_t>> kept_out;
};

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommand(Docs& docs,
                                                                      Command& command) {
  return ExecuteCommand(docs, command, {});
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommand(
    Docs& docs, Command& command, const ExecuteContext& context) {
  return ExecuteCommandInternal(static_cast<Document&>(docs), static_cast<DocCommand&>(command),
                                context, false);
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommandWithUndo(Docs& docs,
                                                                              Command& command) {
  return ExecuteCommandWithUndo(docs, command, {});
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommandWithUndo(
    Docs& docs, Command& command, const ExecuteContext& context) {
  return ExecuteCommandInternal(static_cast<Document&>(docs), static_cast<DocCommand&>(command),
                                context, true);
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommandConsuming(Document& document,
                                                                               DocCommand&& command,
                                                                               size_t first_index) {
  return ExecuteCommandInternal(document, command, {}, false, true, first_index);
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ExecuteCommandInternal(
    Document& document, DocCommand& command, const ExecuteContext& context, bool with_undo,
    bool consume, size_t first_index) {
  for (DocumentExecutorObserver* observer : context.observers) {
    observer->BeforeCommandExecute(document, command);
  }
  const size_t mutation_count = command.mutations().size();
  // What is consumed is the run's own list, so that nothing else keeps an applied mutation.
  MutationList taken;
  if (consume) taken = std::exchange(command.mutations(), {});
  MutationList& listed = consume ? taken : command.mutations();
  MutationList flattened;
  const bool flatten = NeedsFlattening(listed);
  if (flatten) {
    Flatten(listed, flattened);
    if (consume) taken.clear();
  }
  Run run{.document = document,
          .command = command,
          .mutations = flatten ? flattened : listed,
          .mutation_count = mutation_count,
          .context = context,
          .with_undo = with_undo,
          .consume = consume,
          .first_index = first_index};

  // A copy shares the document's storage, so it costs little until the command writes.
  std::optional<Document> saved;
  if (options().rollback_enabled || with_undo) saved.emplace(document);
  repairs_.clear();
  moved_marks_.clear();
  RepairMemory memory_before = *memory_;
  ErrorOr<CommandExecuteResult> result = ApplyMutations(run);
  // Judged once the command's transaction has ended, as a judgement moves marks of the document.
  if (result.ok() && judges_structure_ && !run.touched.empty()) {
    std::optional<StructureFault> fault = MarkLeftBare(document, run.touched);
    if (!fault) {
      fault = JudgeStructure(document, run.touched, repairs_, &moved_marks_, memory_);
    }
    if (!fault) {
      for (const MergeRepair& merge : run.merges) {
        if (std::ranges::find(memory_->merges, merge.key, &MergeRepair::key) ==
            memory_->merges.end()) {
          memory_->merges.push_back(merge);
        }
      }
    }
    if (!fault) fault = run.anchors.Judge(document);
    if (!fault) run.anchors.KeepWatermarkRecords(document, run.touched, repairs_);
    if (fault) {
      repairs_.clear();
      moved_marks_.clear();
      const size_t place = run.first_index + fault->mutation;
      result =
          StructureError("{}: {}", MutationName(place, run.kinds[fault->mutation]), fault->message);
    }
  }
  if (!result.ok()) {
    moved_marks_.clear();
    *memory_ = std::move(memory_before);
  }
  if (!result.ok() && saved) document = *saved;
  if (run.timed_out) return result;
  for (DocumentExecutorObserver* observer : context.observers) {
    observer->AfterCommandExecute(document, command, result);
  }
  return result;
}

ErrorOr<CommandExecuteResult> DocumentCommandExecutor::ApplyMutations(Run& run) const {
  const PerfGuard guard(run.document, run.command, run.mutation_count);
  CommandExecuteResult result;
  result.mutation_count = run.mutation_count;
  const TimeWatcher* watcher =
      run.context.time_watcher ? run.context.time_watcher : options().time_watcher.get();
  MutationList reverses;
  std::vector<size_t> reverse_starts;
  if (run.with_undo) reverse_starts.reserve(run.mutations.size());
  // The end marks of ControlEndsBeforeAddedCells, of the command's last mutation that changes its
  // text, and the end of the cells added.
  CellsAddedBehind added_cells;
  size_t added_cells_by = 0;

  for (size_t index = 0; index < run.mutations.size(); ++index) {
    std::shared_ptr<Mutation>& entry = run.mutations[index];
    if (watcher != nullptr && watcher->IsTimedOut()) {
      run.timed_out = true;
      return TimedOutError();
    }
    DocMutation& mutation = AsDocMutation(*entry);
    FixBaselenCaculation(run.document, mutation);
    const MutationApplier apply = GetMutationApplier(mutation.kind());
    if (apply == nullptr) return UnknownMutationError();
    const MutationTaker take = run.consume ? GetMutationTaker(mutation.kind()) : nullptr;
    // A deletion of a table's last rows, the command's last mutation, keeps the end marks of the
    // controls that hold the table, which stand in the last cell: they are put in again behind it.
    const bool keeps_ends = judges_structure_ && index + 1 == run.mutations.size() &&
                            mutation.kind() == MutationType::kDeleteText;
    if (options().check_mutations) {
      if (ErrorRef refused =
              ValidateBeforeApply(run.document, mutation, judges_structure_, keeps_ends)) {
        return NameMutation(std::move(refused), run.first_index + index, mutation);
      }
      RETURN_IF_ERROR(GetMutationChecker(mutation.kind())(run.document, mutation,
                                                          run.context.permission, !run.trial));
    }
    if (judges_structure_) {
      if (std::string replaced = ReplaceFallbackLists(run.document, mutation); !replaced.empty()) {
        repairs_.push_back(std::move(replaced));
      }
    }
    if (run.with_undo) {
      reverse_starts.push_back(reverses.size());
      for (std::shared_ptr<Mutation>& reverse : ReverseMutation(entry, run.document)) {
        reverses.push_back(std::move(reverse));
      }
    }
    for (DocumentExecutorObserver* observer : run.context.observers) {
      observer->BeforeMutationApply(run.document, mutation);
    }
    std::optional<TouchRecorder> touch;
    std::vector<std::shared_ptr<InsertRangeMutation>> given_back;
    if (judges_structure_) {
      WriteCarriageReturnsAsBreaks(mutation, repairs_);
      DropWebSettings(mutation, repairs_);
      if (const std::optional<int64_t> mark =
              ParagraphPropertiesDroppedAt(run.document, mutation)) {
        repairs_.push_back(Format(
            "the paragraph properties sent onto {} at {} are dropped: it ends no paragraph of the "
            "package",
            MarkName(run.document.CharAt(*mark)), *mark));
      }
      std::vector<std::shared_ptr<InsertRangeMutation>> given;
      if (std::string room = GiveWayToRangesSent(run.document, mutation, given); !room.empty()) {
        repairs_.push_back(std::move(room));
      }
      if (!given.empty()) {
        const auto& sent = static_cast<const RangeMutation&>(mutation);
        std::vector<EmptyRangeGivenWay>& held = memory_->given_way[sent.id()];
        for (std::shared_ptr<InsertRangeMutation>& empty : given) {
          std::erase_if(held, [&](const EmptyRangeGivenWay& earlier) {
            return earlier.empty->range_type() == empty->range_type();
          });
          held.push_back({std::move(empty), sent.start_idx()});
        }
      }
      given_back = EmptyRangesGivenBack(
          run.document, mutation,
          run.command.type() == command::pb::DocUndo || run.command.type() == command::pb::DocRedo,
          memory_->given_way);
      if (std::string dropped =
              RangeDeletionDropped(run.document, mutation, memory_->dropped_changes);
          !dropped.empty()) {
        repairs_.push_back(std::move(dropped));
      }
      touch.emplace(mutation);
      touch->Before(run.document, run.touched, run.anchors, index);
      run.kinds.push_back(mutation.kind());
    }
    if (judges_structure_ && mutation.kind() == MutationType::kInsertText) {
      // Cells typed behind the last cell of a table that block controls hold, which the controls
      // then hold: their end marks move into the new last cell once the command's text stands.
      const auto& insertion = static_cast<const InsertTextMutation&>(mutation);
      added_cells = ControlEndsBeforeAddedCells(run.document, insertion.Index(), insertion.Text());
      added_cells_by = index;
    } else if (mutation.kind() == MutationType::kDeleteText) {
      added_cells.ends.clear();
    }
    std::vector<KeptControlEnd> kept_ends;
    int64_t deleted_at = 0;
    if (keeps_ends) {
      const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
      deleted_at = deletion.start_index();
      kept_ends = KeepControlEnds(
          run.document, ControlEndsInLastRows(run.document, deleted_at, deletion.end_index()));
    }
    if (judges_structure_ && mutation.kind() == MutationType::kDeleteText) {
      const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
      RestartMergesOfDeletedRows(run.document, {deletion.start_index(), deletion.end_index()},
                                 repairs_, &run.merges);
    }
    // Where the text changes, read before a taker empties the mutation.
    const int64_t length_before = run.document.length();
    int64_t shift_at = 0;
    std::optional<int64_t> typed_mark;
    if (mutation.kind() == MutationType::kInsertText) {
      const auto& insertion = static_cast<const InsertTextMutation&>(mutation);
      shift_at = insertion.Index();
      if (judges_structure_) {
        typed_mark = MarkTypedAtChangeStart(run.document, shift_at, insertion.Text());
      }
    } else if (mutation.kind() == MutationType::kDeleteText) {
      shift_at = static_cast<const DeleteTextMutation&>(mutation).start_index();
    }
    ErrorOr<ChangeDiffList> applied =
        take ? take(run.document, mutation) : apply(run.document, mutation);
    RETURN_IF_ERROR(applied);
    for (const std::shared_ptr<InsertRangeMutation>& empty : given_back) {
      RETURN_IF_ERROR(GetMutationApplier(MutationType::kInsertRange)(run.document, *empty));
    }
    if (judges_structure_) {
      if (std::string dropped =
              MakeMarkRunsPlain(run.document, MarksInNoRun(run.document, mutation));
          !dropped.empty()) {
        repairs_.push_back(std::move(dropped));
      }
    }
    if (touch) touch->After(run.touched, index);
    if (judges_structure_) {
      const int64_t change = run.document.length() - length_before;
      if (typed_mark) {
        for (ChangeKeptOut& kept :
             KeepChangesOutOfTypedText(run.document, shift_at, change, *typed_mark)) {
          run.kept_out.emplace_back(std::move(kept), index);
        }
      }
      if (!memory_->merges.empty()) ShiftRepairKeys(memory_->merges, shift_at, change);
      if (!memory_->retyped.empty()) ShiftRepairKeys(memory_->retyped, shift_at, change);
      if (!run.merges.empty()) ShiftRepairKeys(run.merges, shift_at, change);
    }
    if (!kept_ends.empty()) {
      PutBackControlEnds(run.document, kept_ends, deleted_at, index, repairs_, moved_marks_,
                         run.touched);
    }
    for (DocumentExecutorObserver* observer : run.context.observers) {
      observer->AfterMutationApply(run.document, mutation, applied);
    }
    if (applied.val != nullptr) {
      for (std::shared_ptr<ChangeDiff>& diff : *applied.val) {
        result.change_diffs.push_back(std::move(diff));
      }
    }
    if (run.consume) entry.reset();
  }

  // A change that a later mutation inserts or deletes stands where its sender put it, as the undo
  // of a deletion puts back a change that the text typed back stood in front of.
  for (auto& [kept, typed_by] : run.kept_out) {
    if (std::ranges::none_of(run.touched.ranges(), [&](const TouchedSpans::RangeChange& range) {
          return range.mutation > typed_by && range.id == kept.id;
        })) {
      repairs_.push_back(std::move(kept.repair));
    }
  }

  if (!added_cells.ends.empty()) {
    MoveControlEndsBehind(run.document, added_cells.ends, added_cells.behind, added_cells_by,
                          repairs_, moved_marks_, run.touched);
  }

  if (options().validate_after_execute && range_validator_) {
    ErrorRef finding = DoValidate(run.document, result.change_diffs);
    if (finding && (options().fail_on_invalid || run.trial)) return finding;
    result.validation_error = finding ? std::move(finding) : MakeError(0);
  }
  if (run.with_undo) {
    auto undo = std::make_shared<DocCommand>();
    CopyCommandHeader(run.command, *undo);
    undo->set_type(run.command.type() == command::pb::DocUndo ? command::pb::DocRedo
                                                              : command::pb::DocUndo);
    undo->set_mutations(JoinReverses(std::move(reverses), reverse_starts));
    result.undo_command = std::move(undo);
  }
  return result;
}

ErrorRef DocumentCommandExecutor::TryExecuteSlicePasteWithRollback(Docs& docs, Command& command) {
  auto& document = static_cast<Document&>(docs);
  auto& doc_command = static_cast<DocCommand&>(command);
  MutationList flattened;
  const bool flatten = NeedsFlattening(command.mutations());
  if (flatten) Flatten(command.mutations(), flattened);
  const ExecuteContext context;
  Run run{.document = document,
          .command = doc_command,
          .mutations = flatten ? flattened : command.mutations(),
          .mutation_count = command.mutations().size(),
          .context = context,
          .trial = true};
  const Document saved(document);
  ErrorOr<CommandExecuteResult> result = ApplyMutations(run);
  document = saved;
  return std::move(result.error);
}

ErrorRef DocumentCommandExecutor::DoValidate(const Document& document,
                                             const ChangeDiffList& diffs) const {
  if (!range_validator_) return {};
  return range_validator_(document, diffs);
}

}  // namespace brevane::docs::core::doc
