// The edits of a word model, the commands behind the first, judged by the structure that they leave
// as apply judges them, and carried past the repairs that the judgement made.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/text/format.h"
#include "collab/api/doc/pb/model.pb.h"
#include "collab/core/base/command/command.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/document.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::word {

// Applies the revision's commands from `first_command` on as edits of `document`: each is judged by
// the structure that it leaves, so that one the export could not write fails (1022) and leaves the
// document as it was before it; what the judgement repaired is added to `repairs`, a line each,
// named by command (counted in the whole revision) and mutation.
//
// A repair that moves a control's mark over text typed beside it shifts that text by one place,
// which the sender of the edits does not see: its later commands hold the positions of its own
// text. `unseen` holds such moves, a command of them for each edit that made some, in the order
// made, as edits that the sender has not seen: each command is carried past them before it is
// applied, as past a concurrent edit, and they past it, and the moves of its repairs join them.
// Empty to begin with, it is handed to the call for the next revision of the same sender, and so
// is `memory`, where given: what the judgement repaired (the cells whose vertical merges it
// repaired, the tracked changes that it cut at a mark), given back where a later edit (an undo)
// makes it whole again.
ErrorRef ApplyEditsToDocument(core::doc::Document& document, api::doc::pb::Revision revision,
                              std::vector<std::string>& repairs, core::CommandList& unseen,
                              int first_command = 0, core::doc::RepairMemory* memory = nullptr);

// Applies `command`, the `index`th of its revision, to `document` as an edit, by `executor`,
// which judges structure, as ApplyEditsToDocument says.
ErrorRef ApplyEdit(core::doc::Document& document, core::doc::DocumentCommandExecutor& executor,
                   core::doc::DocCommand command, int index, std::vector<std::string>& repairs,
                   core::CommandList& unseen);

// ApplyEditsToDocument without its timer, for a caller that times the whole: the commands from
// `first_command` on are moved out of `revision`.
ErrorRef ApplyEdits(core::doc::Document& document, api::doc::pb::Revision& revision,
                    std::vector<std::string>& repairs, core::CommandList& unseen, int first_command,
                    core::doc::RepairMemory* memory = nullptr);

// The failure (1022) of the `index`th command, caused by `result`, the executor's error. Says
// why: the executor names the mutation that it refused and what is wrong with it.
template <typename Result>
ErrorRef CommandFailed(Result&& result, int index) {
  const ErrorRef& cause = ErrorOf(result);
  std::string message = Format("command {} cannot be executed", index);
  if (cause && !cause->message.empty()) message += ": " + cause->message;
  return MakeError(std::forward<Result>(result), pb::kCmdToDocError, message);
}

}  // namespace brevane::docs::converter::word
