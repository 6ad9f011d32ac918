#include "converter/word/base/revision.h"

#include <memory>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "converter/base/timer_watcher.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::word {

ErrorOr<core::doc::Document> CmdsToDoc(api::doc::pb::Revision revision) {
  auto document = std::make_shared<core::doc::Document>();
  RETURN_IF_ERROR(ApplyCmdsToDocument(*document, std::move(revision)));
  return MakeOKWithShared(std::move(document));
}

ErrorRef ApplyCmdsToDocument(core::doc::Document& document, api::doc::pb::Revision revision) {
  TimerWatcher<> timer("ExportDocApply");
  core::doc::DocumentCommandExecutor executor;
  for (int i = 0; i < revision.commands_size(); ++i) {
    core::doc::DocCommand command(std::move(*revision.mutable_commands(i)));
    auto result = executor.ExecuteCommandConsuming(document, std::move(command));
    if (!result.ok()) {
      return MakeError(result, pb::kCmdToDocError, Format("command {} cannot be executed", i));
    }
  }
  return {};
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
