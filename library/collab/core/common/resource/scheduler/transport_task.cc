/*
 * Settles a task's job, with the task's own result or, once Follow has claimed the end, with a
 * twin's; a follower's complete callback stays uncalled.
 */
#include "collab/core/common/resource/scheduler/transport_task.h"

namespace brevane::docs::core::resource {

void TransportTask::Follow(const TransportTask& twin) {
  if (!ClaimEnd()) return;
  twin.job().WhenComplete(
      {.dispatcher = job().GetDispatcher()},
      [completer = completer_](const ErrorOr<std::string>& value) { completer.Complete(value); });
}

void TransportTask::Finish(ErrorOr<std::string> value, bool executed) {
  if (executed && complete_callback_) complete_callback_(id_);
  completer_.Complete(std::move(value));
}

}  // namespace brevane::docs::core::resource
