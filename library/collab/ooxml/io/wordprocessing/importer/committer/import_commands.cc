#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

namespace brevane::docs::ooxml::importer::doc::committer {

namespace {

// Whether `command` is as RunCommandPool::Make leaves it, but for the span and the run, and held by
// the caller alone.
bool Reusable(const CommandPtr& command) {
  if (command.use_count() != 1 || command->type() != core::doc::command::pb::Empty ||
      command->undo_cmd() || !command->id().empty() || command->meta() || command->extras() ||
      command->popped() || command->mutations().empty()) {
    return false;
  }
  const std::shared_ptr<core::Mutation>& base = command->mutations().front();
  if (!base || base.use_count() != 1 || base->version() != 0) return false;
  const auto* mutation = core::doc::MutationCast<core::doc::ModifyPropertyMutation>(*base);
  if (!mutation) return false;
  const core::doc::mutation::pb::MutationData& data = mutation->data();
  return data.modify_type() == core::doc::mutation::pb::run &&
         data.modify_mode() == core::doc::mutation::pb::merge && !data.has_base_len() &&
         data.property().has_run();
}

}  // namespace

CommandPtr RunCommandPool::Make(int64_t start, int64_t end, std::unique_ptr<model::CTRPrWml> run) {
  if (free_.empty()) {
    made_.push_back(UpdatePropertyCommand(start, end, std::move(run)));
    return made_.back();
  }
  CommandPtr command = std::move(free_.back());
  free_.pop_back();
  auto& mutation = static_cast<core::doc::ModifyPropertyMutation&>(*command->mutations().front());
  mutation.set_start_idx(start);
  mutation.set_end_idx(end);
  mutation.data().mutable_property()->set_allocated_run(run.release());
  made_.push_back(command);
  return command;
}

void RunCommandPool::Reclaim() {
  for (CommandPtr& command : made_) {
    if (!Reusable(command)) continue;
    command->mutations().resize(1);
    free_.push_back(std::move(command));
  }
  made_.clear();
}

CommandPtr BuildInsertStoryCommand(model::STStoryType story) {
  return std::make_shared<core::doc::DocCommand>(core::InsertStoryCommandType(story));
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
