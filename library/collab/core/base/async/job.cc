#include "collab/core/base/async/job.h"

namespace brevane::docs::async {

Job<void> GetJobZero() {
  // On the default dispatcher, the only one that is sure to run for as long as this job is used.
  static const auto* const zero = [] {
    const Completer<void> completer(
        std::make_shared<JobImpl<void>>(JobKind::kImmediate, Dispatcher::Default()));
    completer.Complete({});
    return new Job<void>(completer.job());
  }();
  return *zero;
}

Job<void> LaunchOn(const AsyncOptions& options) {
  return GetJobZero().Then(options, [] {});
}

}  // namespace brevane::docs::async
