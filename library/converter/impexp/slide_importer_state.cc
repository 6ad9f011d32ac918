/*
 * Applies the commands of a presentation import and keeps account of what did not get in. A
 * command that fails is kept as the first error and passed to the handler, while refused mutations
 * are only counted, by type, for LeftOut to put into words. Import events copy the collectors'
 * findings for readers on another thread, and a completed slide then raises the count and moves
 * the handler on. Execution and copying take the same mutex, each for its own short stretch.
 */
#include "converter/impexp/slide_importer_state.h"

#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"

namespace brevane::docs::converter {
namespace {

constexpr Logger kLogger{"SlideImporterState"};

}  // namespace

SlideImporterState::SlideImporterState()
    : presentation_(std::make_shared<core::slide::Presentation>()) {}

void SlideImporterState::Notify(std::shared_ptr<core::Command> command) {
  if (command == nullptr) return;
  // The lock covers the execution alone. It is released before the handler is called below,
  // because std::mutex is not recursive and a handler that took it on this thread would block.
  std::unique_lock lock(mutex_);
  ErrorOr<core::CommandExecuteResult> result = executor_.ExecuteCommand(*presentation_, *command);
  lock.unlock();
  // The cast is unchecked, so every command sent here has to be a SlideCommand.
  const auto& slide_command = static_cast<const core::slide::SlideCommand&>(*command);
  // Skipped entries are looked at before the result, so their reason comes ahead of a refusal in
  // the same command, wherever the entry stands. They count even when the command fails.
  if (slide_command.skipped_entries() > 0 && first_refusal_ == nullptr) {
    first_refusal_ = MakeError(13002, "an entry of the command holds no mutation");
  }
  if (slide_command.skipped_entries() > 0) {
    refused_mutations_ += slide_command.skipped_entries();
    refused_types_[core::slide::mutation::pb::Type_empty] += slide_command.skipped_entries();
  }
  if (result.ok()) {
    if (result->refused_count > 0 && first_refusal_ == nullptr) {
      first_refusal_ = result->first_refusal.Clone();
    }
    refused_mutations_ += result->refused_count;
    for (const auto& [type, count] : result->refused_types) refused_types_[type] += count;
    return;
  }
  // An error with code 0 is no failure. Later failures are only dropped, so the handler hears of
  // one at most.
  if (first_error_ || result.code() == 0) return;
  kLogger.E("Command Execute Error {}", result.error->ToString());
  first_error_ = result.error.Clone();
  if (event_handler_ != nullptr) event_handler_->Error(first_error_.Clone());
}

std::string SlideImporterState::LeftOut() const {
  if (refused_mutations_ == 0) return {};
  std::string types;
  // The map is ordered by type number, so the words do not depend on the order in which refusals
  // came.
  for (const auto& [type, count] : refused_types_) {
    // A number that the enumeration does not know has an empty name and is shown as a number;
    // "Type_add_shape" is shown as "add_shape".
    const std::string& name =
        core::slide::mutation::pb::Type_Name(static_cast<core::slide::mutation::pb::Type>(type));
    if (!types.empty()) types += ", ";
    // The enumeration's names all begin with "Type_".
    types += name.empty() ? Format("{} of type {}", count, type)
                          : Format("{} {}", count, name.substr(5));
  }
  return Format("ImportWarn-slide: {} {} left out ({}), the first: {}", refused_mutations_,
                refused_mutations_ == 1 ? "mutation is" : "mutations are", types,
                first_refusal_ != nullptr ? first_refusal_->ToString() : std::string());
}

void SlideImporterState::Notify(std::shared_ptr<core::ImportEvent> event) {
  if (event == nullptr) return;
  // Publishing comes before the handler is told, so the completed slide's resources are already
  // there. It happens on other events too, which picks up pages recorded after the last slide.
  if (collectors_ != nullptr) Publish();
  if (event->type != core::ImportEventType::kFirstSlice &&
      event->type != core::ImportEventType::kSlice) {
    return;
  }
  // fetch_add returns the old value, so the first slide gives 1.
  const uint64_t completed = slice_count_.fetch_add(1) + 1;
  // Only a completed slide moves the chunks on: before the first one the slide total is unknown.
  if (event_handler_ != nullptr) event_handler_->Process(completed);
}

void SlideImporterState::Publish() {
  std::lock_guard lock(mutex_);
  if (auto count = ooxml::FindCollector<ooxml::slide::SlideCountCollector>(
          collectors_, ooxml::CollectorType::kSlideCount)) {
    published_total_ = count->count;
  }
  auto resources = ooxml::FindCollector<ooxml::slide::SlideResourceCollector>(
      collectors_, ooxml::CollectorType::kSlideResource);
  if (resources == nullptr) return;
  // Only the pages recorded since the last time, so that a deck costs its pages once.
  const std::vector<std::string>& recorded = resources->recorded_pages();
  // The position outlives the call: with 3 pages published and 5 recorded, only those at 3 and 4
  // are copied. This relies on the list growing only at its end.
  for (; published_pages_ < recorded.size(); ++published_pages_) {
    const std::string& page = recorded[published_pages_];
    // A page id that is recorded again keeps its first copy.
    published_resources_.try_emplace(page, *resources->FindPageResources(page));
  }
}

}  // namespace brevane::docs::converter
