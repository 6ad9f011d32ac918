// Every slide mutation kind has one applier: it checks a mutation of its kind against a
// presentation, then applies it to the presentation and to the one page it affects. Appliers hold
// no state; GetMutationApplier hands out one object per kind for the life of the process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/watcher/time_watcher.h"
#include "collab/core/slide/applier/mutation_error.h"
#include "collab/core/slide/mutation/mutation_kinds.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

// The mutation handed to an applier is always of the applier's own kind. Check never changes the
// presentation, and every apply operation is safe on its own: what the check would refuse changes
// nothing, since the replay of a model file applies without checking.
class MutationApplier {
 public:
  virtual ~MutationApplier() = default;

  virtual void ApplyInPresentation(Presentation& presentation,
                                   const BaseSlideMutation& mutation) const {}
  // Never null; code 0 lets the mutation be applied.
  virtual MutationErrorPtr Check(const Presentation& presentation,
                                 const BaseSlideMutation& mutation) const = 0;
  virtual void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {}
  // The members of a mutation that its check passes which its target cannot hold, and which
  // applying it so leaves out: each named by its path in the mutation's data ("style",
  // "nv_pr.locking.no_crop"), with why, in words that carry none of the member's content.
  virtual std::vector<std::string> MembersLeftOut(const Presentation& presentation,
                                                  const BaseSlideMutation& mutation) const {
    return {};
  }
  // False where the mutation would leave a page naming a page or theme that does not exist, which
  // the check refuses; the replays that run no checks skip such a mutation, so that no save then
  // drops the page.
  virtual bool KeepsRelations(const Presentation& presentation,
                              const BaseSlideMutation& mutation) const {
    return true;
  }
  // The page whose content the mutation changes, if any.
  virtual std::optional<std::string> GetAffectedPageId(const Presentation& presentation,
                                                       const BaseSlideMutation& mutation) const {
    return std::nullopt;
  }
  virtual std::unordered_set<std::string> GetNeedCheckedPageIds(
      const BaseSlideMutation& mutation) const {
    return {};
  }
  // Whether ApplyInPage may change `page`, which may be null.
  virtual bool ShouldApplyInPage(const Page* page) const { return false; }
};

// The applier of a kind M that changes one page's content: affected is the mutation's page, and
// only a loaded page is changed in place.
template <typename M>
class PageMutationApplier : public MutationApplier {
 public:
  std::optional<std::string> GetAffectedPageId(const Presentation& presentation,
                                               const BaseSlideMutation& mutation) const override {
    return Of(mutation).page_id();
  }
  std::unordered_set<std::string> GetNeedCheckedPageIds(
      const BaseSlideMutation& mutation) const override {
    return {Of(mutation).page_id()};
  }
  bool ShouldApplyInPage(const Page* page) const override {
    return page != nullptr && page->HasLoaded();
  }

 protected:
  static const M& Of(const BaseSlideMutation& mutation) { return static_cast<const M&>(mutation); }
};

// The applier of `type`; null for 0, 43 and numbers without a kind.
const MutationApplier* GetMutationApplier(mutation::pb::Type type);

// False without a watcher; otherwise whether its limit has been reached.
bool IsTimeWatcherTimeOut(const TimeWatcher* watcher);

// The shared checks. Each first runs the mutation's own IsInvalid(); the ErrorOr forms answer 13002
// with its text, the MutationError forms 13002 caused by it, each with the remark "check fail".

// The page, which must exist and be loaded.
ErrorOr<Page> CheckPageMutation(const Presentation& presentation, const BaseSlideMutation& mutation,
                                const std::string& page_id);
// What a failure of CheckPageMutation refuses the mutation for: its arguments, a page that is not
// loaded, or one that is not there.
const ErrorConst& PageRefusal(const ErrorRef& failure);
// The shape, on a page that must exist, loaded or not.
ErrorOr<BaseShape> CheckShapeMutation(const Presentation& presentation,
                                      const BaseSlideMutation& mutation, const std::string& page_id,
                                      const std::string& shape_id);
// The same, and the shape must be of `expected` kind (13046 otherwise).
ErrorOr<BaseShape> CheckShapeAndTypeMutation(const Presentation& presentation,
                                             const BaseSlideMutation& mutation,
                                             const std::string& page_id,
                                             const std::string& shape_id,
                                             mutation::pb::ShapeType expected);
MutationErrorPtr CheckPageModificationMutation(const Presentation& presentation,
                                               const BaseSlideMutation& mutation,
                                               const std::string& page_id);
MutationErrorPtr CheckShapeModificationMutation(const Presentation& presentation,
                                                const BaseSlideMutation& mutation,
                                                const std::string& page_id,
                                                const std::string& shape_id);

}  // namespace brevane::docs::core::slide
