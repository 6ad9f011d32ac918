/*
 * Merges what the two senders hold into a single command, text mutations first, so that property
 * mutations find the text they refer to already in place.
 */
#include "collab/ooxml/io/wordprocessing/importer/committer/senders.h"

#include "collab/core/doc/command/doc_command.h"

namespace brevane::docs::ooxml::importer::doc::committer {
namespace {

void AppendMutations(core::Command& target, std::vector<std::shared_ptr<core::Command>> commands) {
  core::MutationList& mutations = target.mutations();
  for (const std::shared_ptr<core::Command>& command : commands) {
    mutations.insert(mutations.end(), command->mutations().begin(), command->mutations().end());
  }
}

}  // namespace

void SliceableSender::Flush() {
  auto merged = std::make_shared<core::doc::DocCommand>();
  AppendMutations(*merged, text_sender_->Take());
  AppendMutations(*merged, std::exchange(buffer_, {}));
  // Tested after both buffers are emptied: without a downstream, the held commands are dropped,
  // not kept for a later flush.
  if (!downstream_) return;
  downstream_->Send(std::move(merged));
  downstream_->Send(core::ImportEvent{.type = core::ImportEventType::kSlice});
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
