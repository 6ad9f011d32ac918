// The undo and redo stacks after commands that complete an earlier submission, and the merging of a
// run of temporary-text undo entries.

#include <algorithm>
#include <iterator>
#include <string>

#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/command_rules.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core::doc {
namespace {

// The net change of text length of a replace-like command: its first insertion, wherever it
// stands, less its first deletion.
ErrorOr<int32_t> GetCollabTextDelta(const Command& command) {
  const auto deletion = FirstOf<DeleteTextMutation>(command);
  if (deletion == nullptr) {
    kLogger.E("GetCollabTextDelta: cannot find first DeleteTextMutation");
    return InvalidCollabCommand();
  }
  const auto insert = FirstOf<InsertTextMutation>(command);
  // A command that only deletes counts as inserting nothing, so its change is negative or zero.
  const int64_t inserted = insert ? std::ssize(insert->text()) : 0;
  // A reversed span deletes nothing, and a span wider than any text must not wrap round into a
  // large insertion.
  const int64_t deleted =
      std::max<int64_t>(0, int64_t{deletion->end_index()} - deletion->start_index());
  // With a span of 4294967294 units and one inserted, the difference is -4294967293; a bare cast
  // to 32 bits would turn that into +3, so it is held at INT32_MIN.
  return static_cast<int32_t>(std::max<int64_t>(inserted - deleted, INT32_MIN));
}

// The net text change of `command`, at its first deletion, on the base of the newest entry.
ErrorOr<std::shared_ptr<Command>> BuildBaseCommand(const CommandList& stack,
                                                   const Command& command) {
  // Stays 0 when the stack is empty or its newest entry has no mutations.
  int32_t base_len = 0;
  if (!stack.empty() && !stack.back()->mutations().empty()) {
    // The newest entry is undone first, so the base of its first mutation is the length of the
    // text before any undo.
    base_len = AsDocMutation(*stack.back()->mutations().front()).base_len();
  }
  const auto deletion = FirstOf<DeleteTextMutation>(command);
  if (deletion == nullptr) {
    kLogger.E("BuildBaseCommand: cannot find first DeleteTextMutation");
    return InvalidCollabCommand();
  }
  ASSIGN_OR_RETURN(const int32_t delta, GetCollabTextDelta(command));
  return std::shared_ptr<Command>(CreateVirtualCommand(delta, base_len, deletion->start_idx()));
}

// Commands without an id must not match each other, hence the check for an empty one.
bool SameSubmission(const Command& entry, const std::string& id) {
  return !id.empty() && entry.submit_id() == id;
}

}  // namespace

// Returns true when the undo is left to the caller, and false when it was folded into the entry of
// the same submission or is to be dropped.
ErrorOr<bool> Transformer::TransformUndoStackWithCollab(
    CommandList& undos, const std::shared_ptr<Command>& command,
    const std::shared_ptr<Command>& undo) const {
  if (command->command_logic_type() != base::command::pb::Resource) return true;
  const std::string& id = command->submit_id();
  const auto entry = std::find_if(undos.begin(), undos.end(), [&](const auto& candidate) {
    return SameSubmission(*candidate, id);
  });
  if (entry == undos.end()) return true;
  // Nothing lies above the newest entry, so no other entry needs to move and the undo can be
  // merged directly.
  if (entry + 1 == undos.end()) {
    TransformUndoWithCollabCommand(undos, undo);
    return false;
  }
  if (static_cast<const DocCommand&>(*command).type() == command::pb::DocModifyImage) {
    (*entry)->set_temporary(false);
    return false;
  }
  if (FirstOf<InsertTextMutation>(*command) == nullptr) return true;
  const ErrorOr<int32_t> delta = GetCollabTextDelta(*command);
  // The undo is dropped: nothing is pushed and nothing merged.
  if (!delta.ok()) return false;
  // The newer entries have to move before the merge, because the merge carries the undo past them
  // at their new places. A change of zero moves nothing.
  if (*delta != 0) TransformLocalToEndWithUndo(undos, command);
  TransformUndoWithCollabCommand(undos, undo);
  return false;
}

void Transformer::TransformUndoWithCollabCommand(CommandList& undos,
                                                 const std::shared_ptr<Command>& undo) const {
  // Transform takes commands in the order they run, and undoing runs from the newest entry down;
  // this search thus finds the newest match.
  std::reverse(undos.begin(), undos.end());
  const auto entry = std::find_if(undos.begin(), undos.end(), [&](const auto& candidate) {
    return SameSubmission(*candidate, undo->submit_id());
  });
  if (entry == undos.end()) {
    std::reverse(undos.begin(), undos.end());
    return;
  }
  // The entry is changed in place, so every holder of the pointer sees the merged undo.
  Command& merged = **entry;
  merged.CopyLogicInfo(*undo);
  if (!undo->temporary()) merged.set_temporary(false);
  // The undo of a replacement deletes the new text, then puts back the old: only the first half
  // stays, since the completed submission keeps the old text gone.
  const MutationList& steps = undo->mutations();
  const auto insert = std::find_if(steps.begin(), steps.end(), [](const MutationRef& mutation) {
    return AsDocMutation(*mutation).kind() == MutationType::kInsertText;
  });
  // A deletion 20-29 followed by an insertion at 20 keeps just the deletion; an undo without any
  // insertion leaves the entry empty.
  merged.set_mutations(insert == steps.end() ? MutationList()
                                             : MutationList(steps.begin(), insert));
  // The undo is written for the current text, but the entry runs only after the newer ones, so it
  // is carried past them.
  const CommandList newer(undos.begin(), entry);
  auto carried = Transform(newer, *entry, true, true);
  if (!carried.ok()) {
    undos.clear();
    return;
  }
  // Only the carried undo is taken over. The newer entries, as carried past it, are discarded and
  // stay as they were.
  merged.set_mutations(carried->command->mutations());
  std::reverse(undos.begin(), undos.end());
}

void Transformer::TransformLocalToEndWithUndo(CommandList& undos,
                                              const std::shared_ptr<Command>& command) const {
  auto base = BuildBaseCommand(undos, *command);
  if (!base.ok()) {
    undos.clear();
    return;
  }
  std::reverse(undos.begin(), undos.end());
  const auto entry = std::find_if(undos.begin(), undos.end(), [&](const auto& candidate) {
    return SameSubmission(*candidate, command->submit_id());
  });
  // Only entries newer than the submission are shifted; its own entry and the older ones describe
  // text from before the change.
  const CommandList newer(undos.begin(), entry);
  auto carried = Transform(newer, *base, true, true);
  if (!carried.ok()) {
    undos.clear();
    return;
  }
  // Overwrites the front of the reversed stack, which needs one carried command for each newer
  // entry, in the same order.
  std::copy(carried->commands.begin(), carried->commands.end(), undos.begin());
  std::reverse(undos.begin(), undos.end());
}

ErrorRef Transformer::TransformRedoStackWithCollab(CommandList& redos,
                                                   const std::shared_ptr<Command>& command) const {
  if (redos.empty()) return {};
  ASSIGN_OR_RETURN(const int32_t delta, GetCollabTextDelta(*command));
  // The same length before and after leaves all later positions valid.
  if (delta == 0) return {};
  ASSIGN_OR_RETURN(const std::shared_ptr<Command> base, BuildBaseCommand(redos, *command));
  std::reverse(redos.begin(), redos.end());
  auto carried = Transform(redos, base, true, true);
  if (!carried.ok()) {
    // A stack that cannot be carried is emptied and still reported as success; an error is
    // returned only when the command has no deletion.
    redos.clear();
    return {};
  }
  redos = std::move(carried->commands);
  std::reverse(redos.begin(), redos.end());
  return {};
}

ErrorOr<std::shared_ptr<Command>> Transformer::TransformWithSeriesUndo(
    const CommandList& undos) const {
  if (undos.empty()) return MakeError(16005, "series undo_list is empty");
  // The oldest entry supplies everything but the mutations.
  std::shared_ptr<Command> merged = undos.front()->Copy();
  int64_t total = 0;
  for (const std::shared_ptr<Command>& entry : undos) {
    int32_t change = 0;
    for (const MutationRef& mutation : entry->mutations()) {
      // The running sum goes in and comes back updated, so it has to be handed on from one
      // mutation to the next.
      change = static_cast<int32_t>(CalcLengthChange(*mutation, change));
    }
    total += change;
  }
  kLogger.I("TransformWithSeriesUndo size {}, length {}", undos.size(), total);
  const auto deletion = FirstOf<DeleteTextMutation>(*undos.back());
  if (deletion == nullptr) {
    kLogger.I("TransformWithSeriesUndo cannot find delete mutation");
    return MakeError(16005, "no delete mutation");
  }
  // Undoing composed text may only shrink the document; growth cannot be put into a single
  // deletion.
  if (total > 0) {
    kLogger.I("TransformWithSeriesUndo find invalid text, length {}", total);
    return InvalidCollabCommand();
  }
  const int64_t start = deletion->start_idx();
  // The total is zero or negative here, so subtracting it gives the end: 40 with -6 makes 40-46.
  // No base length is passed.
  merged->set_mutations({std::make_shared<DeleteTextMutation>(start, start - total)});
  return merged;
}

}  // namespace brevane::docs::core::doc
