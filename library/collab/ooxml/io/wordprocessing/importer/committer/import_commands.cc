#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

namespace brevane::docs::ooxml::importer::doc::committer {

namespace {

namespace pb = core::doc::mutation::pb;
using core::doc::ModifyPropertyMutation;

// Whether `set` holds exactly one of the properties that an import applies, and no temporary id.
// An import applies every such property that a record carries, so a record to which a listener
// added one must not come back.
bool HoldsOneProperty(const pb::PropertySet& set) {
#define BREVANE_ROW(kind, field, ...) +(set.has_##field() ? 1 : 0)
  const int held = (set.has_run() ? 1 : 0)BREVANE_POINT_PROPERTIES(BREVANE_ROW);
#undef BREVANE_ROW
  return held == 1 && set.temp_id().empty();
}

// Drops the property that a record of `type` holds; false when it holds none.
bool DropPropertyOf(pb::PropertySet& set, pb::ModifyType type) {
  switch (type) {
    case pb::run:
      return std::unique_ptr<model::CTRPrWml>(set.release_run()) != nullptr;
#define BREVANE_ROW(kind, field, Message, ...) \
  case pb::kind:                               \
    return std::unique_ptr<model::Message>(set.release_##field()) != nullptr;
      BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW
    default:
      return false;
  }
}

// Whether `command`, held by the caller alone, is as PropertyCommandPool::Make leaves it but for
// the span and the property, which is then dropped for the next to take its place.
bool Reclaimable(const CommandPtr& command) {
  if (command.use_count() != 1 || command->type() != core::doc::command::pb::Empty ||
      command->undo_cmd() || !command->id().empty() || command->meta() ||
      !command->version().empty() || command->extras() || command->popped() ||
      command->mutations().empty()) {
    return false;
  }
  const std::shared_ptr<core::Mutation>& base = command->mutations().front();
  if (!base || base.use_count() != 1 || base->version() != 0) return false;
  auto* mutation = core::doc::MutationCast<ModifyPropertyMutation>(*base);
  if (!mutation) return false;
  pb::MutationData& data = mutation->data();
  if (data.type() != static_cast<pb::Type>(ModifyPropertyMutation::kKind) ||
      data.modify_mode() != pb::merge || data.has_base_len() || data.has_id() || data.has_text() ||
      data.range_type() != pb::RangeType{}) {
    return false;
  }
  return HoldsOneProperty(data.property()) &&
         DropPropertyOf(*data.mutable_property(), data.modify_type());
}

}  // namespace

ModifyPropertyMutation* PropertyCommandPool::Reuse(pb::ModifyType type, int64_t start,
                                                   int64_t end) {
  if (made_.size() >= kMostHeld) return nullptr;
  const auto found = free_.find(type);
  if (found == free_.end() || found->second.empty()) return nullptr;
  made_.push_back(std::move(found->second.back()));
  found->second.pop_back();
  auto& mutation = static_cast<ModifyPropertyMutation&>(*made_.back()->mutations().front());
  mutation.set_start_idx(start);
  mutation.set_end_idx(end);
  return &mutation;
}

CommandPtr PropertyCommandPool::Held(CommandPtr made) {
  if (made_.size() < kMostHeld) made_.push_back(made);
  return made;
}

CommandPtr PropertyCommandPool::Make(int64_t start, int64_t end,
                                     std::unique_ptr<model::CTRPrWml> run) {
  if (ModifyPropertyMutation* reused = Reuse(pb::run, start, end)) {
    reused->data().mutable_property()->set_allocated_run(run.release());
    return made_.back();
  }
  return Held(UpdatePropertyCommand(start, end, std::move(run)));
}

// The span is the mark's character, the one before `position`.
#define BREVANE_ROW(kind, field, Message, ...)                                                    \
  CommandPtr PropertyCommandPool::Make(int64_t position, std::unique_ptr<model::Message> value) { \
    if (ModifyPropertyMutation* reused =                                                          \
            Reuse(pb::kind, position > 0 ? position - 1 : 0, position)) {                         \
      reused->data().mutable_property()->set_allocated_##field(value.release());                  \
      return made_.back();                                                                        \
    }                                                                                             \
    return Held(UpdatePropertyCommand(position, std::move(value)));                               \
  }
BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW

void PropertyCommandPool::Reclaim() {
  for (CommandPtr& command : made_) {
    if (!Reclaimable(command)) continue;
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
