#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/watcher/time_watcher.h"
#include "collab/core/slide/applier/mutation_applier.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

using SlideCommandList = std::vector<std::shared_ptr<SlideCommand>>;

// A presentation stored as slide commands: the presentation-level commands (properties, sizes,
// resources, themes, masters and layouts, the slides and notes pages themselves, sections), the
// commands that fill each slide or notes page under its id, and the revisions recorded after them.
// Read only by the rebuild, so one record serves every call.
struct SerializedMissingData {
  using MutationsByPage = std::unordered_map<std::string, std::vector<const BaseSlideMutation*>>;

  SlideCommandList presentation_commands;
  std::unordered_map<std::string, SlideCommandList> page_commands;
  std::vector<SlideCommandList> revision_commands;

  // The revision mutations by the page they name, in order; made by the first page rebuild, so
  // that each page's rebuild visits only its own.
  mutable std::shared_ptr<const MutationsByPage> revisions_by_page;
};

// The rebuild hands every stored mutation, in order, to the applier of its kind without checking
// it: what an applier cannot carry out is left out and the walk goes on. Revisions come after the
// presentation's commands, and a revision that changes a slide or notes page after that page's own
// commands; each revision mutation takes effect once.
//
// Lazily: RebuildPresentation builds all but the content of slides and notes pages, which stay
// temporary until RebuildPage loads one. Eagerly: RebuildEntirePresentation, then
// RebuildPageForImport for each key of the record's page commands; the two ways give the same
// model.
//
// The timed forms check the watcher (null for none) before each mutation; once its limit has
// passed they stop with 13503 (a presentation) or 13504 (a page). What was applied of the
// presentation stays; a page cut short goes back to a temporary page, and its next rebuild replays
// it whole.

void RebuildPresentation(const std::shared_ptr<Presentation>& presentation,
                         const SerializedMissingData& record);
ErrorOr<void> RebuildPresentationWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                             const SerializedMissingData& record,
                                             const std::shared_ptr<TimeWatcher>& watcher);

// Loads the temporary slide or notes page `page_id` and replays its commands and the revision
// mutations that name it. Nothing for an unknown id, a loaded page or a page of another kind.
void RebuildPage(const std::shared_ptr<Presentation>& presentation, const std::string& page_id,
                 const SerializedMissingData& record);
// OK where RebuildPage does nothing; otherwise the slide or notes lookup's error, or 13504.
ErrorOr<void> RebuildPageWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                     const std::string& page_id,
                                     const SerializedMissingData& record,
                                     const std::shared_ptr<TimeWatcher>& watcher);

// The steps of RebuildPage for a slide and for a notes page. The page argument is only held for
// the call: the replay works on the page that the lookup returns.
void RebuildSlide(const std::shared_ptr<Presentation>& presentation,
                  const std::shared_ptr<Page>& page, const std::string& page_id,
                  const SerializedMissingData& record);
void RebuildNotes(const std::shared_ptr<Presentation>& presentation,
                  const std::shared_ptr<Page>& page, const std::string& page_id,
                  const SerializedMissingData& record);
ErrorOr<void> RebuildSlideWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                      const std::shared_ptr<Page>& page, const std::string& page_id,
                                      const SerializedMissingData& record,
                                      const std::shared_ptr<TimeWatcher>& watcher);
ErrorOr<void> RebuildNotesWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                      const std::shared_ptr<Page>& page, const std::string& page_id,
                                      const SerializedMissingData& record,
                                      const std::shared_ptr<TimeWatcher>& watcher);

// The presentation's commands and its revisions, each revision mutation's page part going to a
// master, layout or notes master at once and to a slide or notes page when that page is rebuilt.
// Slides and notes pages that only revisions fill, and that have no commands of their own, are
// rebuilt here.
void RebuildEntirePresentation(const std::shared_ptr<Presentation>& presentation,
                               const SerializedMissingData& record);
// The page's own commands, then the page parts of the revision mutations that name it.
void RebuildPageForImport(const std::shared_ptr<Presentation>& presentation,
                          const std::string& page_id, const SerializedMissingData& record);

// Applies `revisions` in their order to a presentation whose pages are built, each mutation checked
// first as the executor checks it. A mutation that its check refuses, or that no applier takes, is
// left out and the rest applied; the answer says, for each one left out, which revision, command
// and mutation it is by their places (counted from 1), and what is wrong, in words that leave out
// the mutation's own content (the text that it types among it). A mutation applied whose target
// cannot hold some of its members is applied without them, and each such member is named the
// same way.
struct RevisionsLeftOut {
  std::vector<std::string> mutations;
  std::vector<std::string> members;
};
RevisionsLeftOut ApplyRevisionsChecked(Presentation& presentation,
                                       const std::vector<SlideCommandList>& revisions);

// The ids of the set whose pages are unknown or still temporary.
std::unordered_set<std::string> GetMissingPageIds(const std::shared_ptr<Presentation>& presentation,
                                                  const std::unordered_set<std::string>& ids);

// The applier of the mutation's kind; null for a kind without one.
const MutationApplier* GetApplier(const std::shared_ptr<Mutation>& mutation);

}  // namespace brevane::docs::core::slide
