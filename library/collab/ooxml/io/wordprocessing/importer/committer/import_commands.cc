#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

namespace brevane::docs::ooxml::importer::doc::committer {

namespace {

namespace pb = core::doc::mutation::pb;
using core::doc::ModifyPropertyMutation;

bool HoldsPropertyOf(const pb::PropertySet& set, pb::ModifyType type) {
  switch (type) {
    case pb::run:
      return set.has_run();
#define BREVANE_ROW(kind, field, ...) \
  case pb::kind:                      \
    return set.has_##field();
      BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW
    default:
      return false;
  }
}

// Whether `command` is as PropertyCommandPool::Make leaves it, but for the span and the property,
// and held by the caller alone.
bool Reusable(const CommandPtr& command) {
  if (command.use_count() != 1 || command->type() != core::doc::command::pb::Empty ||
      command->undo_cmd() || !command->id().empty() || command->meta() || command->extras() ||
      command->popped() || command->mutations().empty()) {
    return false;
  }
  const std::shared_ptr<core::Mutation>& base = command->mutations().front();
  if (!base || base.use_count() != 1 || base->version() != 0) return false;
  const auto* mutation = core::doc::MutationCast<ModifyPropertyMutation>(*base);
  if (!mutation) return false;
  const pb::MutationData& data = mutation->data();
  return data.modify_mode() == pb::merge && !data.has_base_len() &&
         HoldsPropertyOf(data.property(), data.modify_type());
}

}  // namespace

ModifyPropertyMutation* PropertyCommandPool::Reuse(pb::ModifyType type, int64_t start,
                                                   int64_t end) {
  const auto found = free_.find(type);
  if (found == free_.end() || found->second.empty()) return nullptr;
  made_.push_back(std::move(found->second.back()));
  found->second.pop_back();
  auto& mutation = static_cast<ModifyPropertyMutation&>(*made_.back()->mutations().front());
  mutation.set_start_idx(start);
  mutation.set_end_idx(end);
  return &mutation;
}

CommandPtr PropertyCommandPool::Make(int64_t start, int64_t end,
                                     std::unique_ptr<model::CTRPrWml> run) {
  if (ModifyPropertyMutation* reused = Reuse(pb::run, start, end)) {
    reused->data().mutable_property()->set_allocated_run(run.release());
  } else {
    made_.push_back(UpdatePropertyCommand(start, end, std::move(run)));
  }
  return made_.back();
}

// The span is the mark's character, the one before `position`.
#define BREVANE_ROW(kind, field, Message, ...)                                                    \
  CommandPtr PropertyCommandPool::Make(int64_t position, std::unique_ptr<model::Message> value) { \
    if (ModifyPropertyMutation* reused =                                                          \
            Reuse(pb::kind, position > 0 ? position - 1 : 0, position)) {                         \
      reused->data().mutable_property()->set_allocated_##field(value.release());                  \
    } else {                                                                                      \
      made_.push_back(UpdatePropertyCommand(position, std::move(value)));                         \
    }                                                                                             \
    return made_.back();                                                                          \
  }
BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW

void PropertyCommandPool::Reclaim() {
  for (CommandPtr& command : made_) {
    if (!Reusable(command)) continue;
    command->mutations().resize(1);
    const auto& mutation = core::doc::AsDocMutation(*command->mutations().front());
    free_[mutation.data().modify_type()].push_back(std::move(command));
  }
  made_.clear();
}

CommandPtr BuildInsertStoryCommand(model::STStoryType story) {
  return std::make_shared<core::doc::DocCommand>(core::InsertStoryCommandType(story));
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
