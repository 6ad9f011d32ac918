// The commands that the committer's observers make: each a word command of one mutation, built from
// a position or range of the current story and a mirror message, which is moved in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/mutation/update_data_mutation.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::committer {

using CommandPtr = std::shared_ptr<core::doc::DocCommand>;

template <typename M, typename... Args>
CommandPtr CommandOf(Args&&... args) {
  auto command = std::make_shared<core::doc::DocCommand>();
  command->AddMutation<M>(std::forward<Args>(args)...);
  return command;
}

// Without mutations; its type names the story that the commands after it belong to.
CommandPtr BuildInsertStoryCommand(model::STStoryType story);

// Inserts `text` at `position` of the current story; no base length is recorded.
inline CommandPtr BuildInsertTextCommand(std::u16string text, int64_t position) {
  auto command = std::make_shared<core::doc::DocCommand>(core::doc::command::pb::DocInsertText);
  command->AddMutation<core::doc::InsertTextMutation>(std::move(text), position);
  return command;
}

// The property of one structural character: the one before `position`, [position - 1, position).
template <typename T>
CommandPtr UpdatePropertyCommand(int64_t position, T message) {
  return CommandOf<core::doc::ModifyPropertyMutation>(position, std::move(message));
}
inline CommandPtr UpdatePropertyCommand(int64_t position, core::doc::propertylist::FtnEdnType kind,
                                        model::CTFtnEdnRef reference) {
  return CommandOf<core::doc::ModifyPropertyMutation>(position, kind, std::move(reference));
}
// Run properties of the text [start, end).
inline CommandPtr UpdatePropertyCommand(int64_t start, int64_t end, model::CTRPrWml run) {
  return CommandOf<core::doc::ModifyPropertyMutation>(start, end, std::move(run));
}
// The same, taking the message itself; `run` is not null.
inline CommandPtr UpdatePropertyCommand(int64_t start, int64_t end,
                                        std::unique_ptr<model::CTRPrWml> run) {
  return CommandOf<core::doc::ModifyPropertyMutation>(start, end, std::move(run));
}

// Makes the property commands of one story's runs and marks, reusing those already sent that
// nothing kept, so that a body of many runs does not make and free a command, a mutation and its
// record for each.
class PropertyCommandPool {
 public:
  // As UpdatePropertyCommand(start, end, std::move(run)); `run` is not null.
  CommandPtr Make(int64_t start, int64_t end, std::unique_ptr<model::CTRPrWml> run);
  // As UpdatePropertyCommand(position, std::move(value)); `value` is not null.
#define BREVANE_ROW(kind, field, Message, ...) \
  CommandPtr Make(int64_t position, std::unique_ptr<model::Message> value);
  BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW

  // Once the commands made since the last call have been sent: takes back each that only the pool
  // still holds, whose one mutation nothing else holds and whose command and record are as made
  // but for the span and the property. A listener may have added mutations behind it; they go.
  void Reclaim();

 private:
  // The mutation of a command taken back with a property of `type`, now over [start, end) and
  // made last; null when there is none.
  core::doc::ModifyPropertyMutation* Reuse(core::doc::mutation::pb::ModifyType type, int64_t start,
                                           int64_t end);

  // Keeps `made` among those to take back while there are fewer than kMostHeld of them.
  CommandPtr Held(CommandPtr made);

  // The commands of a slice and more are taken back, but not all those of a big story sent at
  // once: each of the others goes as soon as it is applied, not with the story's end.
  static constexpr size_t kMostHeld = 16'384;
  std::vector<CommandPtr> made_;
  // By the type of their property.
  std::unordered_map<int32_t, std::vector<CommandPtr>> free_;
};

// A range of the text, [start, end), that goes by an id.
template <typename T>
CommandPtr InsertRangeCommand(int64_t start, int64_t end, T range) {
  return CommandOf<core::doc::InsertRangeMutation>(start, end, std::move(range));
}

// A document-wide setting, merged into what the document has.
template <typename T>
CommandPtr UpdateSettingsCommand(T setting) {
  return CommandOf<core::doc::ModifySettingMutation>(std::move(setting));
}

// The part of a chart, diagram or ink, for the drawing that refers to it.
template <typename T>
CommandPtr UpdateDataCommand(T part) {
  return CommandOf<core::doc::UpdateDataMutation>(std::move(part));
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
