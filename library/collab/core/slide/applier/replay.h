#pragma once

#include "bedrock/error/error.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/base/watcher/time_watcher.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

inline constexpr ErrorConst kRebuildTimeoutError{
    13503, "RebuildPresentationWithTimeout timeout, duration: {}"};

// Applies stored mutations without checking them, as a model file is rebuilt: each in the
// presentation, then in the page it affects, a temporary slide or notes page being loaded first.
// What an applier cannot carry out is left out. With a watcher, 13503 once its limit has passed
// before a mutation; what was applied stays.
ErrorRef ReplayMutations(Presentation& presentation, const MutationList& mutations,
                         const TimeWatcher* watcher = nullptr);

}  // namespace brevane::docs::core::slide
