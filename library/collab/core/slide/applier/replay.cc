/*
 * Rebuilds a presentation by running stored mutations in list order through the appliers that the
 * registry finds for them.
 */
#include "collab/core/slide/applier/replay.h"

#include <memory>
#include <optional>
#include <string>

#include "collab/core/slide/applier/mutation_applier.h"

namespace brevane::docs::core::slide {

ErrorRef ReplayMutations(Presentation& presentation, const MutationList& mutations,
                         const TimeWatcher* watcher) {
  PageManager& pages = *presentation.page_manager();
  for (const std::shared_ptr<Mutation>& entry : mutations) {
    const auto& mutation = static_cast<const BaseSlideMutation&>(*entry);
    const MutationApplier* applier = GetMutationApplier(mutation.type());
    if (IsTimeWatcherTimeOut(watcher)) {
      return kRebuildTimeoutError(kRebuildTimeoutError.message, watcher->Elapsed().count());
    }
    if (applier == nullptr) continue;
    applier->ApplyInPresentation(presentation, mutation);
    // Asked after the presentation step, so that it sees the state which that step has left.
    const std::optional<std::string> id = applier->GetAffectedPageId(presentation, mutation);
    if (!id) continue;
    std::shared_ptr<Page> page = pages.GetPageById(*id);
    if (page == nullptr) continue;
    if (!page->HasLoaded()) {
      pages.InitPageFromTemporary(*id);
      // Loading may put another object under the id, so the page is fetched again; the older
      // pointer could still be the unloaded one.
      page = pages.GetPageById(*id);
      if (page == nullptr) continue;
    }
    applier->ApplyInPage(*page, mutation);
  }
  return {};
}

}  // namespace brevane::docs::core::slide
