// The command transformer of word documents: commands carried past concurrent commands, the undo
// and redo stacks kept valid after them, and temporary commands re-expressed around the text that
// they keep private to this side.
//
// A command is given and returned by shared reference; copies of a command share its mutations,
// and nothing here changes a mutation object: a changed one is new. Operations that say "in
// place" change the commands or lists that they are handed, never the mutations inside.
// Messages go to the log under the tag "DocTransformer".
#pragma once

#include <cstdint>
#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/transformer.h"
#include "collab/core/doc/command/doc_command.h"

namespace brevane::docs::core::doc {

// The commands of one revision, in order.
using DocRevision = CommandList;

class Transformer final : public core::Transformer {
 public:
  // `other_first`: where both insert at one index, the listed command's text comes first.
  // `keep_insert`: a deletion of the listed command that spans an insertion of `command` is split
  // so that the inserted text survives.
  ErrorOr<TransformResult> Transform(const CommandList& commands,
                                     const std::shared_ptr<Command>& command, bool other_first,
                                     bool keep_insert) const override;
  ErrorOr<RevisionTransformResult> Transform(CommandList revision, const CommandList& commands,
                                             bool other_first) const override;
  ErrorOr<MultiRevisionTransformResult> Transform(
      std::vector<CommandList>& revisions, CommandList commands,
      const std::shared_ptr<TimeWatcher>& watcher) const override;

  // kFromLocal: a command of the local document cut free of its temporary text, for the server.
  // kFromServer: a command in server positions spread around the temporary text. A mutation
  // without a span, or with an empty one, is carried with its base length adjusted, an empty span
  // moving like an insertion point.
  ErrorOr<std::shared_ptr<Command>> TransformTemp(const std::shared_ptr<Docs>& docs,
                                                  const std::shared_ptr<Command>& command,
                                                  TransfromDataSource source) const override;
  ErrorOr<CommandList> TransformTemp(const std::shared_ptr<Docs>& docs, const CommandList& commands,
                                     TransfromDataSource source) const override;

  // The stacks are oldest first and are changed in place.
  ErrorOr<bool> TransformUndoStackWithCollab(CommandList& undos,
                                             const std::shared_ptr<Command>& command,
                                             const std::shared_ptr<Command>& undo) const override;
  ErrorRef TransformRedoStackWithCollab(CommandList& redos,
                                        const std::shared_ptr<Command>& command) const override;
  ErrorOr<std::shared_ptr<Command>> TransformWithSeriesUndo(
      const CommandList& undos) const override;
  ErrorRef TransformLocalCommandsWithCollab(const std::shared_ptr<Command>& collab,
                                            CommandList& locals, bool replace_local) const override;

  // Merges `undo` into the entry of its submission, which is then carried past the newer entries.
  // A failure empties the stack.
  void TransformUndoWithCollabCommand(CommandList& undos,
                                      const std::shared_ptr<Command>& undo) const;
  // Carries the entries newer than the submission of `command` past its net text change. A failure
  // empties the stack.
  void TransformLocalToEndWithUndo(CommandList& undos,
                                   const std::shared_ptr<Command>& command) const;

  // Aligns the leading deletion of a temporary text command with the span that its submit id marks
  // now, in place, and stamps the document's local revision. A deletion that cannot be aligned
  // empties the command. Always succeeds.
  ErrorOr<std::shared_ptr<Command>> TransformTempWithLastCommand(
      const std::shared_ptr<Docs>& docs, const std::shared_ptr<Command>& command) const;
  // The pending temporary commands after `temp`, shifted in place now that its text goes away.
  ErrorOr<CommandList> TransformTempWithCommandsAfter(const std::shared_ptr<const Command>& temp,
                                                      const CommandList& after) const;
  // The pending list from `temp` on, once `replacing` takes the place of `temp`.
  ErrorOr<CommandList> TransformTempWithReplace(const std::shared_ptr<Docs>& docs,
                                                const std::shared_ptr<Command>& temp,
                                                const CommandList& after,
                                                const std::shared_ptr<Command>& replacing) const;
  // One command for each temporary span of the document, in position order, rebuilt from the
  // command of its id in `revision`: applied in order to the document without its temporary text,
  // they put that text back. Copies; `revision` stays as it is.
  ErrorOr<DocRevision> BuildTempCommands(const std::shared_ptr<Docs>& docs,
                                         const DocRevision& revision) const;
};

// The text length after `mutation`, from `length` before it.
int64_t CalcLengthChange(const Mutation& mutation, int64_t length);

// The mutation moved by `offset`, its base length by `base_offset`: a new one for text and
// property mutations, the same one for the others.
std::shared_ptr<Mutation> CorrectMutation(const std::shared_ptr<Mutation>& mutation, int64_t offset,
                                          int64_t base_offset);

// The commands that are not null and hold a mutation, in order.
CommandList FilterEmptyCmd(const CommandList& commands);

// A net text change of `length` at `position`: an insertion of that many spaces, or a deletion of
// [position, position - length).
std::shared_ptr<DocCommand> CreateVirtualCommand(int32_t length, int32_t base_len,
                                                 int32_t position);

}  // namespace brevane::docs::core::doc
