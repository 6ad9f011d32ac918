// Commands carried past commands, and pending local commands rebased on a collaborator's answer.

#include "collab/core/doc/transformer/transformer.h"

#include <iterator>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/command_rules.h"
#include "collab/core/doc/transformer/mutation_transformers.h"
#include "collab/core/doc/transformer/rules.h"

namespace brevane::docs::core::doc {
namespace {

using transformer::MutationListRef;

// A mutation with its base length moved by `change`; the same one when nothing moves.
MutationRef WithBaseLenChange(const MutationRef& mutation, int64_t change) {
  const DocMutation& self = AsDocMutation(*mutation);
  switch (self.kind()) {
    case MutationType::kInsertText:
    case MutationType::kDeleteText:
    case MutationType::kModifyProperty:
    case MutationType::kModifySetting:
    case MutationType::kInsertRange:
    case MutationType::kDeleteRange: {
      // Mutations are shared between copies of a command, so a changed base length goes on a
      // clone, and other holders of the original don't see the change.
      if (change == 0) return mutation;
      std::shared_ptr<DocMutation> copy = self.Clone();
      copy->set_base_len(int64_t{self.base_len()} + change);
      return copy;
    }
    default:
      // The remaining kinds come back as the same object, whatever `change` is.
      return mutation;
  }
}

int64_t ListLengthChange(const MutationList& mutations) {
  int64_t change = 0;
  // The running total goes through each mutation in turn, so the result is the net change:
  // inserting 3 characters and then deleting 5 gives -2.
  for (const MutationRef& mutation : mutations) change = CalcLengthChange(*mutation, change);
  return change;
}

// The command of `other` over another list of mutations.
std::shared_ptr<DocCommand> Rewritten(const Command& other, MutationList mutations) {
  // The cast needs `other` to be a DocCommand. Metadata, extras and id carry over, so the
  // rewritten command can still be matched to the one it replaces.
  auto made = std::make_shared<DocCommand>(static_cast<const DocCommand&>(other).type());
  made->set_meta(other.meta());
  made->set_extras(other.extras());
  made->set_id(other.id());
  made->set_mutations(std::move(mutations));
  return made;
}

const std::string& GetLocalCommandSubmitId(const Command& command) { return command.submit_id(); }

}  // namespace

void SetBaseLen(MutationList& mutations, int64_t change) {
  // Only the pointers in this list are replaced. The list must therefore belong to the caller, as
  // the fresh copies made in FixBaseLen do.
  for (MutationRef& mutation : mutations) mutation = WithBaseLenChange(mutation, change);
}

// The cheap path: indexes stay as they are, and only base lengths move. Both input lists are
// copied first, so the commands they came from keep their own.
ErrorOr<PairResult> FixBaseLen(const MutationList& mine, const MutationList& theirs) {
  PairResult result{std::make_shared<MutationList>(mine), std::make_shared<MutationList>(theirs),
                    false};
  // Only the first mutation of each list is compared, and an empty list on either side gives
  // false. First positions 4 and 9 give true; 4 and 4 give false.
  result.positions_differ =
      !mine.empty() && !theirs.empty() &&
      AsDocMutation(*mine.front()).start_idx() != AsDocMutation(*theirs.front()).start_idx();
  // Each side now applies after the other, so its base length grows by the other's net text
  // change. With both at base 10, mine inserting 2 and theirs inserting 3, mine becomes 13 and
  // theirs 12.
  SetBaseLen(*result.mine, ListLengthChange(theirs));
  SetBaseLen(*result.theirs, ListLengthChange(*result.mine));
  return result;
}

ErrorOr<PairResult> TransformCmd(const DocCommand& command, const Command& other, bool other_first,
                                 bool keep_insert, bool fix_base_len_only) {
  const MutationList& mine = command.mutations();
  const MutationList& theirs = other.mutations();
  // This test comes before the one on empty lists and ids, so a forced pair, or a composition
  // meeting a command that needs no transform, never reaches the full transform.
  if (fix_base_len_only ||
      (command.type() == command::pb::DocComposeText && !other.need_transform())) {
    return FixBaseLen(mine, theirs);
  }
  const std::string& own_id = command.submit_id();
  const std::string& their_id = other.submit_id();
  // Ids count as different only when both are present. A command without an id is not, for that
  // reason alone, sent through the full transform.
  const bool ids_differ = !own_id.empty() && !their_id.empty() && own_id != their_id;
  // Two parts of one composition that is still being typed only shift each other's lengths.
  if (mine.empty() || theirs.empty() || command.need_transform() || other.need_transform() ||
      ids_differ) {
    // Priority is the inverse of `other_first`, because `mine` is passed as the first list. The
    // result reports no position difference, which ends any run of forced length-only pairs in
    // Transform.
    ASSIGN_OR_RETURN(auto lists,
                     transformer::TransformMutations(mine, theirs, !other_first, keep_insert));
    return PairResult{std::move(lists.first), std::move(lists.second), false};
  }
  return FixBaseLen(mine, theirs);
}

int64_t CalcLengthChange(const Mutation& mutation, int64_t length) {
  return length + transformer::TextChange(mutation);
}

std::shared_ptr<DocCommand> CreateVirtualCommand(int32_t length, int32_t base_len,
                                                 int32_t position) {
  // A length of 0 falls through to the deletion below and gives an empty span, so the caller still
  // gets a command with one mutation.
  if (length >= 1) {
    auto command = std::make_shared<DocCommand>(command::pb::DocInsertText);
    command->AddMutation<InsertTextMutation>(std::u16string(length, u' '), position, base_len);
    return command;
  }
  auto command = std::make_shared<DocCommand>(command::pb::DocDeleteText);
  // The length is zero or negative here, so subtracting it moves the end forward: length -3 at
  // position 5 deletes [5, 8). The 64-bit arithmetic keeps the subtraction from overflowing.
  command->AddMutation<DeleteTextMutation>(position, int64_t{position} - length, base_len);
  return command;
}

ErrorOr<TransformResult> Transformer::Transform(const CommandList& commands,
                                                const std::shared_ptr<Command>& command,
                                                bool other_first, bool keep_insert) const {
  // Shares the mutations and the metadata of `command`.
  auto current = std::make_shared<DocCommand>(static_cast<const DocCommand&>(*command));
  TransformResult result;
  result.commands.reserve(commands.size());
  // The first pair is judged on its own merits; later pairs depend on what the pair before them
  // reported.
  bool force = false;
  for (const std::shared_ptr<Command>& other : commands) {
    auto pair = TransformCmd(*current, *other, other_first, keep_insert, force);
    if (!pair.ok()) {
      kLogger.E("Transformer::Transform/TransformCmd failed. {}", pair.ToString());
      return std::move(pair.error);
    }
    // When the first positions differed in a length-only pair, the next pair is limited to base
    // lengths too. The flag is worked out again for each pair, so it clears once the positions
    // match or a list is empty.
    force = pair->positions_differ;
    // The next listed command applies after this one, so it has to meet the version of `current`
    // already carried past this one. The caller's command keeps its mutations because `current` is
    // a separate object.
    current->set_mutations(std::move(*pair->mine));
    result.commands.push_back(Rewritten(*other, std::move(*pair->theirs)));
  }
  result.command = std::move(current);
  return result;
}

ErrorOr<RevisionTransformResult> Transformer::Transform(CommandList revision,
                                                        const CommandList& commands,
                                                        bool other_first) const {
  RevisionTransformResult result;
  result.commands.reserve(commands.size());
  for (const std::shared_ptr<Command>& command : commands) {
    // The command goes past the whole revision, and the revision comes back carried past the
    // command. The next command is based on the document after this one, so it must meet that
    // updated revision; reusing the old one would mix two document states.
    ASSIGN_OR_RETURN(TransformResult carried, Transform(revision, command, other_first, false));
    revision = std::move(carried.commands);
    result.commands.push_back(std::move(carried.command));
  }
  result.revision = std::move(revision);
  return result;
}

ErrorOr<MultiRevisionTransformResult> Transformer::Transform(
    std::vector<CommandList>& revisions, CommandList commands,
    const std::shared_ptr<TimeWatcher>& watcher) const {
  for (CommandList& revision : revisions) {
    // The time limit is checked only between revisions, so one that has started runs to its end. A
    // null watcher means no limit. Revisions finished before a timeout or an error have already
    // been replaced in the caller's vector.
    if (watcher && watcher->IsTimedOut()) return TimedOutError();
    ASSIGN_OR_RETURN(RevisionTransformResult carried, Transform(revision, commands, false));
    revision = std::move(carried.revision);
    commands = std::move(carried.commands);
  }
  return MultiRevisionTransformResult{revisions, std::move(commands)};
}

namespace {

// The local command `local` rebuilt from the collaborator's `collab`, which answers it: the
// mutations of `collab` from its first insertion on, moved to where the local one inserted.
ErrorOr<std::shared_ptr<Command>> BuildLocalCommandWithReplaceCommand(
    const DocCommand& local, const InsertTextMutation& local_insert, const Command& collab,
    const InsertTextMutation& collab_insert) {
  auto copy = std::static_pointer_cast<DocCommand>(local.Copy());
  const MutationList& theirs = collab.mutations();
  // Whatever precedes the first insertion, such as a leading deletion, is left out of the rebuilt
  // command.
  const auto first = std::find_if(theirs.begin(), theirs.end(), [](const MutationRef& mutation) {
    return AsDocMutation(*mutation).kind() == MutationType::kInsertText;
  });
  if (first == theirs.end()) {
    kLogger.E("BuildLocalCommandWithReplaceCommand cannot find insert text mut");
    return MakeError(kInvalidCollabCode, "cannot find insert text mut");
  }
  MutationList mutations;
  // The clones are needed because the loop below edits base lengths and indexes in place, and the
  // originals still belong to `collab`.
  for (auto it = first; it != theirs.end(); ++it) mutations.push_back(AsDocMutation(**it).Clone());
  // The collaborator's metadata, which the replacement shares, takes the local revision and kind.
  copy->set_meta(collab.meta() ? collab.meta() : std::make_shared<Command::Meta>());
  Command::Meta& meta = *copy->meta();
  if (local.meta()) {
    *meta.mutable_local_transform_data()->mutable_local_rev() =
        local.meta()->local_transform_data().local_rev();
    meta.set_command_type(local.meta()->command_type());
  }
  // Both shifts come from the two insertions and apply to every kept mutation, so their spacing is
  // preserved. With the local insertion at 10 and the collaborator's at 4, the index shift is 6,
  // and a property over [4, 7) moves to [10, 13).
  const int64_t base_shift = int64_t{local_insert.base_len()} - collab_insert.base_len();
  const int64_t index_shift = int64_t{local_insert.index()} - collab_insert.index();
  for (const MutationRef& mutation : mutations) {
    DocMutation& change = AsDocMutation(*mutation);
    change.set_base_len(int64_t{change.base_len()} + base_shift);
    if (auto* insert = MutationCast<InsertTextMutation>(change)) {
      insert->SetIndex(int64_t{insert->index()} + index_shift);
    } else if (auto* property = MutationCast<ModifyPropertyMutation>(change)) {
      property->set_start_idx(int64_t{property->start_idx()} + index_shift);
      property->set_end_idx(int64_t{property->end_idx()} + index_shift);
    } else {
      // Only insertions and property changes can be moved here; any other kind after the first
      // insertion, a deletion included, fails the whole rebuild.
      kLogger.E("invalid mut type: {}", change.Type());
      return InvalidCollabCommand();
    }
  }
  copy->set_mutations(std::move(mutations));
  return std::shared_ptr<Command>(std::move(copy));
}

}  // namespace

ErrorRef Transformer::TransformLocalCommandsWithCollab(const std::shared_ptr<Command>& collab,
                                                       CommandList& locals,
                                                       bool replace_local) const {
  const std::string& id = GetLocalCommandSubmitId(*collab);
  // An image change only has its matching local command removed. The later local commands are not
  // shifted, and a missing match is an error, unlike the text path below.
  if (static_cast<const DocCommand&>(*collab).type() == command::pb::DocModifyImage) {
    const auto match = std::find_if(locals.begin(), locals.end(), [&](const auto& local) {
      return GetLocalCommandSubmitId(*local) == id;
    });
    if (match == locals.end()) return MakeError(kInvalidCollabCode, "invalid local command");
    locals.erase(match);
    return {};
  }
  size_t index = 0;
  for (;;) {
    // An empty id matches nothing, so the scan runs to the end of the list and the call succeeds
    // without changing it.
    while (index < locals.size() && (id.empty() || GetLocalCommandSubmitId(*locals[index]) != id)) {
      ++index;
    }
    if (index == locals.size()) return {};
    if (!locals[index]->mutations().empty()) break;
    // A match without mutations is dropped, and the scan goes on in its place.
    locals.erase(locals.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // This holds its own reference, since the slot in `locals` is erased or overwritten below while
  // the old command is still being read.
  const std::shared_ptr<Command> local = locals[index];
  const auto local_insert = FirstOf<InsertTextMutation>(*local);
  if (!local_insert) return MakeError(kInvalidCollabCode, "invalid local command");
  const int32_t position = local_insert->start_idx();
  // The shift is how much text disappears for the later commands: the whole local insertion when
  // it is dropped, or the difference in length when it is replaced.
  int64_t shift = std::ssize(local_insert->text());
  if (!replace_local) {
    // After the erase, `index` already points at the first later command, so it is not advanced as
    // it is in the other branch.
    locals.erase(locals.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    const auto collab_insert = FirstOf<InsertTextMutation>(*collab);
    if (!collab_insert) return InvalidCollabCommand();
    ASSIGN_OR_RETURN(locals[index],
                     BuildLocalCommandWithReplaceCommand(static_cast<const DocCommand&>(*local),
                                                         *local_insert, *collab, *collab_insert));
    // Local text of 5 replaced by 3 leaves 2, which becomes a deletion of 2 below. Replaced by 7
    // it leaves -2, which becomes an insertion of 2 spaces.
    shift -= std::ssize(collab_insert->text());
    ++index;
  }
  for (; index < locals.size(); ++index) {
    Command& later = *locals[index];
    // The first mutation supplies the base length below, so an empty later command is refused.
    // Commands handled before it stay shifted.
    if (later.mutations().empty()) return MakeError(kInvalidCollabCode, "invalid local command");
    const auto shifted =
        CreateVirtualCommand(static_cast<int32_t>(-shift),
                             AsDocMutation(*later.mutations().front()).base_len(), position);
    // Only the later command's side of the pair is kept. The virtual command stands for the change
    // in text length and is thrown away, with a new one built for each later command from that
    // command's own base length.
    ASSIGN_OR_RETURN(PairResult pair, TransformCmd(*shifted, later, true, false, false));
    later.set_mutations(std::move(*pair.theirs));
  }
  return {};
}

}  // namespace brevane::docs::core::doc
