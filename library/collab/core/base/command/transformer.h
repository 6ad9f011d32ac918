// Operational transformation: rewriting a change made concurrently with another, so that it can be
// applied after it and both sides reach the same document. Each document kind implements these.
//
// Nothing here changes a mutation that it is given: a rewritten mutation is a new object, and one
// that a transformation leaves as it is comes back as the same object, shared.
#pragma once

#include <memory>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/watcher/time_watcher.h"

namespace brevane::docs::core {

// Rewrites one mutation past one concurrent mutation. Stateless.
class MutationTransformer {
 public:
  virtual ~MutationTransformer() = default;

  // `a` rewritten so that it applies after `b`, both made against one state: `a` itself, a new
  // mutation, one that does nothing, or several in one. `priority` decides for `a` where the two
  // conflict: its insertion stays in front of b's at one index, and its values win.
  virtual ErrorOr<std::shared_ptr<Mutation>> Transform(const std::shared_ptr<Mutation>& a,
                                                       const std::shared_ptr<Mutation>& b,
                                                       bool priority) const = 0;
};

// Which coordinates a command is given in, where some text of the document is still private to
// this side: the local ones count that text, the server's do not.
enum class TransfromDataSource { kFromLocal = 0, kFromServer = 1 };

struct TransformResult {
  CommandList commands;  // each carried past the command; same order and length as given
  std::shared_ptr<Command> command;  // carried past all of them
};

struct RevisionTransformResult {
  CommandList revision;  // the revision's commands after the other list
  CommandList commands;  // the other list after the revision
};

struct MultiRevisionTransformResult {
  std::vector<CommandList> revisions;
  CommandList commands;  // after all the revisions
};

// Carries commands past one another. Implementations hold no state; make one where needed.
class Transformer {
 public:
  virtual ~Transformer() = default;

  // Carries `command` past each of `commands` in turn, and each of them past it. `other_first`: at
  // one index, the listed command's insertion comes first. `keep_insert`: a deletion of the list
  // that spans an insertion of `command` spares the inserted text.
  virtual ErrorOr<TransformResult> Transform(const CommandList& commands,
                                             const std::shared_ptr<Command>& command,
                                             bool other_first, bool keep_insert) const = 0;
  // Two lists of commands against each other.
  virtual ErrorOr<RevisionTransformResult> Transform(CommandList revision,
                                                     const CommandList& commands,
                                                     bool other_first) const = 0;
  // `commands` past each revision in turn; each revision is replaced by its transformed form, also
  // when a later one fails. Fails with TimedOutError once `watcher` (may be null) runs out.
  virtual ErrorOr<MultiRevisionTransformResult> Transform(
      std::vector<CommandList>& revisions, CommandList commands,
      const std::shared_ptr<TimeWatcher>& watcher) const = 0;

  // A command re-expressed in the other coordinates of `docs`.
  virtual ErrorOr<std::shared_ptr<Command>> TransformTemp(const std::shared_ptr<Docs>& docs,
                                                          const std::shared_ptr<Command>& command,
                                                          TransfromDataSource source) const = 0;
  // Each against the document as it stands, not against one another.
  virtual ErrorOr<CommandList> TransformTemp(const std::shared_ptr<Docs>& docs,
                                             const CommandList& commands,
                                             TransfromDataSource source) const = 0;

  // Folds the undo of a command that completes an earlier submission into that submission's undo
  // entry. True: the caller pushes `undo` as an entry of its own. Never fails.
  virtual ErrorOr<bool> TransformUndoStackWithCollab(
      CommandList& undos, const std::shared_ptr<Command>& command,
      const std::shared_ptr<Command>& undo) const = 0;
  // Shifts the redo stack (oldest first) by the net text change of `command`.
  virtual ErrorRef TransformRedoStackWithCollab(CommandList& redos,
                                                const std::shared_ptr<Command>& command) const = 0;
  // One command that undoes a run of temporary-text undo entries, given newest first.
  virtual ErrorOr<std::shared_ptr<Command>> TransformWithSeriesUndo(
      const CommandList& undos) const = 0;
  // Drops or rebuilds the pending local command that `collab` answers, and shifts those after it.
  virtual ErrorRef TransformLocalCommandsWithCollab(const std::shared_ptr<Command>& collab,
                                                    CommandList& locals,
                                                    bool replace_local) const = 0;
};

}  // namespace brevane::docs::core
