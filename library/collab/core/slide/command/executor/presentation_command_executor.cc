#include "collab/core/slide/command/executor/presentation_command_executor.h"

#include <memory>
#include <optional>
#include <string>

#include "collab/core/slide/applier/mutation_applier.h"
#include "collab/core/slide/command/slide_command.h"

namespace brevane::docs::core::slide {

ErrorOr<CommandExecuteResult> PresentationCommandExecutor::ExecuteCommand(Docs& docs,
                                                                          Command& command) {
  auto& presentation = static_cast<Presentation&>(docs);
  CommandExecuteResult result;
  result.mutation_count = command.mutations().size();
  const TimeWatcher* watcher = options().time_watcher.get();
  for (const std::shared_ptr<Mutation>& entry : command.mutations()) {
    const auto& mutation = static_cast<const BaseSlideMutation&>(*entry);
    const MutationApplier* applier =
        GetMutationApplier(static_cast<mutation::pb::Type>(mutation.Type()));
    if (IsTimeWatcherTimeOut(watcher)) {
      return kExecuteTimeoutError(kExecuteTimeoutError.message, watcher->Elapsed().count());
    }
    if (applier == nullptr) {
      result.Refuse(mutation.Type(),
                    MakeError(MutInvalidArgumentError.code,
                              Format("no applier for mutation type {}", mutation.Type())));
      continue;
    }
    // A mutation that fails its check is left out and the command goes on, where a stricter
    // executor would stop there: one bad mutation of an import costs the deck what it built, not
    // the whole deck. The result counts what was left out by type, and an import says so in its
    // answer's data.
    if (options().check_mutations || !applier->KeepsRelations(presentation, mutation)) {
      MutationErrorPtr refusal = applier->Check(presentation, mutation);
      if (!refusal->ok()) {
        result.Refuse(mutation.Type(), refusal->Error());
        continue;
      }
    }
    applier->ApplyInPresentation(presentation, mutation);
    if (std::optional<std::string> id = applier->GetAffectedPageId(presentation, mutation)) {
      std::shared_ptr<Page> page = presentation.page_manager()->GetPageById(*id);
      if (page != nullptr && applier->ShouldApplyInPage(page.get())) {
        applier->ApplyInPage(*page, mutation);
      }
      if (page != nullptr && mutation.Type() == mutation::pb::Type_add_page) {
        presentation.page_manager()->InitPageFromTemporary(*id);
      }
    }
  }
  return result;
}

ErrorOr<CommandExecuteResult> PresentationCommandExecutor::ExecuteCommandWithUndo(
    Docs& docs, Command& command) {
  return ExecuteCommand(docs, command);
}

ErrorRef PresentationCommandExecutor::TryExecuteSlicePasteWithRollback(Docs& docs,
                                                                       Command& command) {
  return {};
}

}  // namespace brevane::docs::core::slide
