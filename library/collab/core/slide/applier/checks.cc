/*
 * Decides whether a page or shape mutation may go ahead against the presentation as it stands. The
 * mutation checks ask the mutation about itself first, then look up the page and, for shapes, the
 * shape in it, and return at the first failure. The ErrorOr forms hand the found object back so
 * that a caller can go on inspecting it, while the Modification forms return a finished mutation
 * error or OK. PageRefusal turns a failed page check back into one of the shared error constants.
 */
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/slide/applier/mutation_applier.h"

namespace brevane::docs::core::slide {
namespace {

constexpr std::string_view kCheckFail = "check fail";

std::shared_ptr<Page> FindPage(const Presentation& presentation, const std::string& page_id) {
  return presentation.page_manager()->GetPageById(page_id);
}

}  // namespace

bool IsTimeWatcherTimeOut(const TimeWatcher* watcher) {
  // Without a watcher there is no time limit, so null counts as not timed out.
  return watcher != nullptr && watcher->IsTimedOut();
}

ErrorOr<Page> CheckPageMutation(const Presentation& presentation, const BaseSlideMutation& mutation,
                                const std::string& page_id) {
  // The mutation's own fault is reported before the page is looked up, so a malformed mutation
  // aimed at a missing page yields the invalid argument error.
  if (ErrorRef invalid = mutation.IsInvalid()) {
    return MakeError(MutInvalidArgumentError.code, invalid->ToString());
  }
  std::shared_ptr<Page> page = FindPage(presentation, page_id);
  if (page == nullptr) return MutPageNotFoundError();
  // A page can be known to the manager and still not be loaded; that gets an error of its own, so
  // callers can tell it from an absent page.
  if (!page->HasLoaded()) return MutPageNotLoadedError();
  return MakeOKWithShared(std::move(page));
}

const ErrorConst& PageRefusal(const ErrorRef& failure) {
  if (failure.code() == MutInvalidArgumentError.code) return MutInvalidArgumentError;
  if (failure.code() == MutPageNotLoadedError.code) return MutPageNotLoadedError;
  // The fallback: a code other than the two above is reported as page not found.
  return MutPageNotFoundError;
}

ErrorOr<BaseShape> CheckShapeMutation(const Presentation& presentation,
                                      const BaseSlideMutation& mutation, const std::string& page_id,
                                      const std::string& shape_id) {
  if (ErrorRef invalid = mutation.IsInvalid()) {
    return MakeError(MutInvalidArgumentError.code, invalid->ToString());
  }
  std::shared_ptr<Page> page = FindPage(presentation, page_id);
  if (page == nullptr) return MutPageNotFoundError();
  // The lookup goes ahead without asking HasLoaded, so the refusals here are a missing page or a
  // missing shape.
  std::shared_ptr<BaseShape> shape = page->GetShapeById(shape_id);
  if (shape == nullptr) return MutShapeNotFoundError();
  return MakeOKWithShared(std::move(shape));
}

ErrorOr<BaseShape> CheckShapeAndTypeMutation(const Presentation& presentation,
                                             const BaseSlideMutation& mutation,
                                             const std::string& page_id,
                                             const std::string& shape_id,
                                             mutation::pb::ShapeType expected) {
  ErrorOr<BaseShape> shape = CheckShapeMutation(presentation, mutation, page_id, shape_id);
  // The failure is passed on untouched, and shape must be known to be present before its type is
  // read below.
  if (!shape.ok()) return shape;
  if (shape->type() == expected) return shape;
  return MakeError(ShapeTypeNotMatchError.code,
                   Format("shape_type:{}, expected_shape_type:{}", static_cast<int>(shape->type()),
                          static_cast<int>(expected)));
}

MutationErrorPtr CheckPageModificationMutation(const Presentation& presentation,
                                               const BaseSlideMutation& mutation,
                                               const std::string& page_id) {
  if (ErrorRef invalid = mutation.IsInvalid()) {
    // The mutation's own error goes in as the cause, under the invalid argument code; the later
    // refusals have no cause to attach.
    return MakeMutationErrorBy(invalid, MutInvalidArgumentError, mutation, std::string(kCheckFail));
  }
  std::shared_ptr<Page> page = FindPage(presentation, page_id);
  if (page == nullptr) {
    return MakeMutationError(MutPageNotFoundError, mutation, std::string(kCheckFail));
  }
  if (!page->HasLoaded()) {
    return MakeMutationError(MutPageNotLoadedError, mutation, std::string(kCheckFail));
  }
  return MakeSlideMutationOK();
}

MutationErrorPtr CheckShapeModificationMutation(const Presentation& presentation,
                                                const BaseSlideMutation& mutation,
                                                const std::string& page_id,
                                                const std::string& shape_id) {
  if (ErrorRef invalid = mutation.IsInvalid()) {
    return MakeMutationErrorBy(invalid, MutInvalidArgumentError, mutation, std::string(kCheckFail));
  }
  std::shared_ptr<Page> page = FindPage(presentation, page_id);
  if (page == nullptr) {
    return MakeMutationError(MutPageNotFoundError, mutation, std::string(kCheckFail));
  }
  // Only the shape's presence matters here, so the pointer is dropped at once.
  if (page->GetShapeById(shape_id) == nullptr) {
    return MakeMutationError(MutShapeNotFoundError, mutation, std::string(kCheckFail));
  }
  return MakeSlideMutationOK();
}

}  // namespace brevane::docs::core::slide
