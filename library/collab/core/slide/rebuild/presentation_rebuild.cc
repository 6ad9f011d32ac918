/*
 * Fills a presentation and its pages by replaying recorded mutations through their appliers. The
 * presentation rebuild runs first and leaves slides and notes pages temporary; a page rebuild
 * later loads one of them and replays its own commands, then the parts of the revisions that name
 * it. Run and Apply do the walking, steered by the step in a Walk, and an index of revision
 * mutations by page, kept in the record, spares each page a pass over all revisions. The import
 * functions fill pages without a time limit, and ApplyRevisionsChecked applies revisions one
 * mutation at a time and reports what it left out.
 */
#include "collab/core/slide/rebuild/presentation_rebuild.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {
namespace {

// Both carry the same text; the code tells whether the presentation or a single page ran out of
// time.
inline constexpr ErrorConst kPresentationTimeout{13503, "rebuild ran out of time"};
inline constexpr ErrorConst kPageTimeout{13504, "rebuild ran out of time"};

// What the walk does with each mutation.
enum class Step {
  // In the presentation, and in the page it names unless that is a slide or notes page, whose
  // page part waits for the page's own rebuild.
  kPresentation,
  // In the presentation, then in the page it names, loading a temporary slide or notes page first.
  kEager,
  // Only in the page being rebuilt, when the mutation names it.
  kPage,
};

// Owns nothing: the presentation, id, page and watcher must outlive the walk. For kPage both
// `page_id` and `page` must be set, because they are dereferenced unchecked. `watcher` is null in
// the untimed rebuilds.
struct Walk {
  Presentation& presentation;
  Step step;
  const std::string* page_id = nullptr;  // kPage: the page being rebuilt, and its object.
  Page* page = nullptr;
  const TimeWatcher* watcher = nullptr;
};

bool IsSlideOrNotes(const Page& page) {
  return page.type() == Slide::kType || page.type() == Notes::kType;
}

void Apply(const Walk& walk, const MutationApplier& applier, const BaseSlideMutation& mutation) {
  // A mutation that fails this test is skipped silently, and the walk goes on with the next one.
  if (!applier.KeepsRelations(walk.presentation, mutation)) return;
  if (walk.step == Step::kPage) {
    if (applier.GetAffectedPageId(walk.presentation, mutation) == *walk.page_id) {
      applier.ApplyInPage(*walk.page, mutation);
    }
    return;
  }
  // The presentation part runs before the page is looked up, so that the lookup sees the pages as
  // this very mutation leaves them.
  applier.ApplyInPresentation(walk.presentation, mutation);
  const std::optional<std::string> affected =
      applier.GetAffectedPageId(walk.presentation, mutation);
  if (!affected) return;
  PageManager& pages = *walk.presentation.page_manager();
  std::shared_ptr<Page> page = pages.GetPageById(*affected);
  if (!page) return;
  if (walk.step == Step::kPresentation) {
    // Slides and notes pages get their page part later from RunRevisions or their own commands;
    // applying it here as well would run it twice.
    if (!IsSlideOrNotes(*page)) applier.ApplyInPage(*page, mutation);
    return;
  }
  if (IsSlideOrNotes(*page) && !page->HasLoaded()) {
    // The page is fetched again after loading, and the page part is dropped if none stands under
    // the id any more.
    pages.InitPageFromTemporary(*affected);
    page = pages.GetPageById(*affected);
    if (!page) return;
  }
  applier.ApplyInPage(*page, mutation);
}

// False when the watcher ran out before a mutation; what came before stays applied.
bool Run(const Walk& walk, const SlideCommandList& commands) {
  for (const std::shared_ptr<SlideCommand>& command : commands) {
    if (!command) continue;
    for (const std::shared_ptr<Mutation>& mutation : command->mutations()) {
      const MutationApplier* applier = GetApplier(mutation);
      // The clock is asked before each mutation, so a mutation is either applied whole or not at
      // all, and a walk can overrun by the length of one.
      if (IsTimeWatcherTimeOut(walk.watcher)) return false;
      // GetApplier gives null for a null mutation too, so this also guards the dereference below.
      if (applier == nullptr) continue;
      Apply(walk, *applier, static_cast<const BaseSlideMutation&>(*mutation));
    }
  }
  return true;
}

bool RunWithRevisions(const Walk& walk, const SlideCommandList& commands,
                      const SerializedMissingData& record) {
  // The commands come first because the revisions build on the state that they leave. A time-out
  // in either ends the whole walk.
  if (!Run(walk, commands)) return false;
  for (const SlideCommandList& revision : record.revision_commands) {
    if (!Run(walk, revision)) return false;
  }
  return true;
}

// Groups the revision mutations by the page they name, keeping their order within a page:
// mutations for pages A, B, A give A the first and third, and B the second. The index is built on
// the first call and stored in the record, so the pages are worked out against the presentation as
// it stood then. It holds plain pointers into the record's commands, which must stay in place as
// long as it is used.
const SerializedMissingData::MutationsByPage& RevisionsByPage(const Presentation& presentation,
                                                              const SerializedMissingData& record) {
  if (record.revisions_by_page) return *record.revisions_by_page;
  auto index = std::make_shared<SerializedMissingData::MutationsByPage>();
  for (const SlideCommandList& revision : record.revision_commands) {
    for (const std::shared_ptr<SlideCommand>& command : revision) {
      if (!command) continue;
      for (const std::shared_ptr<Mutation>& entry : command->mutations()) {
        const MutationApplier* applier = GetApplier(entry);
        if (applier == nullptr) continue;
        const auto& mutation = static_cast<const BaseSlideMutation&>(*entry);
        if (const auto affected = applier->GetAffectedPageId(presentation, mutation)) {
          (*index)[*affected].push_back(&mutation);
        }
      }
    }
  }
  record.revisions_by_page = std::move(index);
  return *record.revisions_by_page;
}

// The page parts of the revision mutations that name the walk's page.
bool RunRevisions(const Walk& walk, const SerializedMissingData& record) {
  const auto& by_page = RevisionsByPage(walk.presentation, record);
  const auto found = by_page.find(*walk.page_id);
  // No revision names this page, which counts as success, not as a failed replay.
  if (found == by_page.end()) return true;
  for (const BaseSlideMutation* mutation : found->second) {
    if (IsTimeWatcherTimeOut(walk.watcher)) return false;
    // Dereferenced without a check because the index takes in only mutations that have an applier.
    // Whether the relations hold is asked here and not when indexing, since the replay itself may
    // change the answer.
    const MutationApplier& applier = *GetMutationApplier(mutation->type());
    if (applier.KeepsRelations(walk.presentation, *mutation))
      applier.ApplyInPage(*walk.page, *mutation);
  }
  return true;
}

const SlideCommandList& OwnCommands(const SerializedMissingData& record,
                                    const std::string& page_id) {
  // A static empty list, so that a page without commands can still be answered with a reference
  // that stays valid.
  static const SlideCommandList kNone;
  const auto commands = record.page_commands.find(page_id);
  return commands == record.page_commands.end() ? kNone : commands->second;
}

int64_t ElapsedMs(const TimeWatcher& watcher) { return watcher.Elapsed().count(); }

// Loads the page, then replays its own commands and the revisions' page parts on it. Kind is the
// page's class. A replay cut short puts the page back as it was before, a temporary page.
template <typename Kind>
ErrorOr<void> ReplayPage(Presentation& presentation, const std::string& page_id,
                         const SerializedMissingData& record, const TimeWatcher* watcher,
                         std::string_view operation) {
  PageManager& pages = *presentation.page_manager();
  const std::shared_ptr<Page> before = pages.GetPageById(page_id);
  // Read before the page is loaded, as it decides whether a time-out may turn the page back into a
  // temporary one.
  const bool was_temporary = before && !before->HasLoaded();
  const std::string name = before ? before->name() : "";
  pages.InitPageFromTemporary(page_id);
  // The kind picks the getter at compile time; the error it gives for an absent page is handed to
  // the caller before anything is replayed.
  ErrorOr<Kind> found = [&] {
    if constexpr (std::is_same_v<Kind, Slide>) {
      return pages.GetSlideById(page_id);
    } else {
      return pages.GetNotesById(page_id);
    }
  }();
  RETURN_IF_ERROR(found);
  std::string layout_id;
  bool show = true;
  // Only slides have a layout and a show flag; for notes these two locals stay unused at their
  // defaults.
  if constexpr (std::is_same_v<Kind, Slide>) {
    layout_id = found->layout_id;
    show = found->show;
  }
  const Walk walk{presentation, Step::kPage, &page_id, found.val.get(), watcher};
  // The page's own commands come before the revisions, and && keeps the revisions from running
  // after a time-out.
  if (Run(walk, OwnCommands(record, page_id)) && RunRevisions(walk, record)) return {};
  // A page that was loaded before the call is not put back and keeps whatever was replayed on it.
  if (was_temporary) {
    pages.ReturnToTemporary(page_id);
    // The replayed commands may have changed the name, layout or show flag, which a temporary page
    // carries as well. Restoring them lets a later rebuild start from the same state as this one.
    found->set_name(name);
    if constexpr (std::is_same_v<Kind, Slide>) {
      found->layout_id = layout_id;
      found->show = show;
    }
  }
  // Only a time-out makes the replay return false, so the message reads the watcher that reported
  // it.
  return kPageTimeout("{} timeout, duration: {}", operation, ElapsedMs(*watcher));
}

}  // namespace

// The cast is unchecked, so the commands replayed here must hold slide mutations only. Callers
// treat a null result as "skip this one".
const MutationApplier* GetApplier(const std::shared_ptr<Mutation>& mutation) {
  if (!mutation) return nullptr;
  return GetMutationApplier(static_cast<const BaseSlideMutation&>(*mutation).type());
}

void RebuildPresentation(const std::shared_ptr<Presentation>& presentation,
                         const SerializedMissingData& record) {
  // With no watcher there is no time limit to report, so the result is dropped.
  static_cast<void>(RebuildPresentationWithTimeout(presentation, record, nullptr));
}

// Unlike a page rebuild, a time-out here undoes nothing: the mutations applied before it stay in
// the presentation.
ErrorOr<void> RebuildPresentationWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                             const SerializedMissingData& record,
                                             const std::shared_ptr<TimeWatcher>& watcher) {
  const Walk walk{*presentation, Step::kPresentation, nullptr, nullptr, watcher.get()};
  if (RunWithRevisions(walk, record.presentation_commands, record)) return {};
  return kPresentationTimeout("RebuildPresentationWithTimeout timeout, duration: {}",
                              ElapsedMs(*watcher));
}

void RebuildPage(const std::shared_ptr<Presentation>& presentation, const std::string& page_id,
                 const SerializedMissingData& record) {
  static_cast<void>(RebuildPageWithTimeout(presentation, page_id, record, nullptr));
}

ErrorOr<void> RebuildPageWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                     const std::string& page_id,
                                     const SerializedMissingData& record,
                                     const std::shared_ptr<TimeWatcher>& watcher) {
  const std::shared_ptr<Page> page = presentation->page_manager()->GetPageById(page_id);
  // An unknown or already loaded page is a success with nothing done, so calling this twice does
  // not replay the commands twice.
  if (!page || page->HasLoaded()) return {};
  if (page->type() == Notes::kType) {
    return RebuildNotesWithTimeout(presentation, page, page_id, record, watcher);
  }
  if (page->type() == Slide::kType) {
    return RebuildSlideWithTimeout(presentation, page, page_id, record, watcher);
  }
  // Pages of other kinds were filled by the presentation rebuild and have nothing left to replay.
  return {};
}

void RebuildSlide(const std::shared_ptr<Presentation>& presentation,
                  const std::shared_ptr<Page>& page, const std::string& page_id,
                  const SerializedMissingData& record) {
  static_cast<void>(RebuildSlideWithTimeout(presentation, page, page_id, record, nullptr));
}

void RebuildNotes(const std::shared_ptr<Presentation>& presentation,
                  const std::shared_ptr<Page>& page, const std::string& page_id,
                  const SerializedMissingData& record) {
  static_cast<void>(RebuildNotesWithTimeout(presentation, page, page_id, record, nullptr));
}

// Does not ask whether the page is loaded, as RebuildPageWithTimeout does, so a direct call
// replays the commands on a loaded page too.
ErrorOr<void> RebuildSlideWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                      const std::shared_ptr<Page>& /*page*/,
                                      const std::string& page_id,
                                      const SerializedMissingData& record,
                                      const std::shared_ptr<TimeWatcher>& watcher) {
  return ReplayPage<Slide>(*presentation, page_id, record, watcher.get(),
                           "RebuildSlideWithTimeout");
}

ErrorOr<void> RebuildNotesWithTimeout(const std::shared_ptr<Presentation>& presentation,
                                      const std::shared_ptr<Page>& /*page*/,
                                      const std::string& page_id,
                                      const SerializedMissingData& record,
                                      const std::shared_ptr<TimeWatcher>& watcher) {
  return ReplayPage<Notes>(*presentation, page_id, record, watcher.get(),
                           "RebuildNotesWithTimeout");
}

void RebuildEntirePresentation(const std::shared_ptr<Presentation>& presentation,
                               const SerializedMissingData& record) {
  Run({*presentation, Step::kEager}, record.presentation_commands);
  // The revisions run without the eager step, so their slide and notes parts wait until
  // RebuildPageForImport can put them after the page's own commands.
  const Walk revisions{*presentation, Step::kPresentation};
  for (const SlideCommandList& revision : record.revision_commands) Run(revisions, revision);
  // The pages that only revisions fill, in the order of the pages; the others wait for
  // RebuildPageForImport.
  const auto& by_page = RevisionsByPage(*presentation, record);
  for (const std::string& page_id : presentation->page_manager()->page_ids()) {
    // A page with its own commands must get those before its revisions, so it is left alone here;
    // a page that no revision names has nothing to replay.
    if (record.page_commands.contains(page_id) || !by_page.contains(page_id)) continue;
    const std::shared_ptr<Page> page = presentation->page_manager()->GetPageById(page_id);
    if (page && IsSlideOrNotes(*page)) RebuildPageForImport(presentation, page_id, record);
  }
}

void RebuildPageForImport(const std::shared_ptr<Presentation>& presentation,
                          const std::string& page_id, const SerializedMissingData& record) {
  // Eager, so that these commands also change the presentation and any other page they name,
  // whereas ReplayPage applies only the parts for the one page.
  Run({*presentation, Step::kEager}, OwnCommands(record, page_id));
  PageManager& pages = *presentation->page_manager();
  const std::shared_ptr<Page> page = pages.GetPageById(page_id);
  if (!page || !IsSlideOrNotes(*page)) return;
  // The page can still be temporary here, for instance when it has no commands of its own.
  pages.InitPageFromTemporary(page_id);
  RunRevisions({*presentation, Step::kPage, &page_id, page.get()}, record);
}

namespace {

// At most this many code points of a cause's message are told.
constexpr size_t kToldCause = 120;

// What a check refused, as "[code]msg", its remark and its first cause, without the mutation's info
// text (its ids and content, the text that it types among them), which a cause's message ends with
// when it carries it.
std::string RefusalWords(const MutationError& refusal, const BaseSlideMutation& mutation) {
  std::string words = Format("[{}]{}", refusal.code, refusal.msg);
  if (!refusal.other_msg.empty()) words += Format(" ({})", refusal.other_msg);
  if (refusal.cause) {
    std::string_view cause = refusal.cause->message;
    // When the info text does not occur, find gives npos and substr keeps the whole message.
    cause = cause.substr(0, cause.find(mutation.info()));
    // Strips what led up to the info text, in as many rounds as it takes. From "bad id, info: "
    // the first round removes the space, the second "info:" and then the space and comma, and the
    // third finds nothing and stops at "bad id".
    for (bool trimmed = true; trimmed;) {
      trimmed = cause.ends_with("info:");
      if (trimmed) cause.remove_suffix(5);
      while (!cause.empty() && (cause.back() == ' ' || cause.back() == ',')) {
        cause.remove_suffix(1);
        trimmed = true;
      }
    }
    // A cause that says no more than its code and the info text, or than the refusal's own words,
    // tells nothing more.
    const std::string code = Format("[{}]", refusal.cause.code());
    // The code is taken off before the comparison, so a cause "[5]x" under a refusal "x" counts as
    // a repeat and is dropped.
    if (cause.starts_with(code)) cause.remove_prefix(code.size());
    if (cause == refusal.msg) cause = {};
    size_t end = 0;
    for (size_t told = 0; end < cause.size() && told < kToldCause; ++told) {
      // Moves over one whole UTF-8 code point: after the first byte it goes on through
      // continuation bytes, those of the form 10xxxxxx. A three-byte character advances `end` by 3
      // but `told` by 1, so the cut does not split a character.
      do ++end;
      while (end < cause.size() && (static_cast<unsigned char>(cause[end]) & 0xC0) == 0x80);
    }
    if (!cause.empty()) {
      words +=
          Format(", caused by {}{}{}", code, cause.substr(0, end), end < cause.size() ? "..." : "");
    }
  }
  return words;
}

}  // namespace

RevisionsLeftOut ApplyRevisionsChecked(Presentation& presentation,
                                       const std::vector<SlideCommandList>& revisions) {
  RevisionsLeftOut left_out;
  for (size_t k = 0; k < revisions.size(); ++k) {
    for (size_t j = 0; j < revisions[k].size(); ++j) {
      if (!revisions[k][j]) continue;
      const auto& mutations = revisions[k][j]->mutations();
      for (size_t m = 0; m < mutations.size(); ++m) {
        const auto& mutation = static_cast<const BaseSlideMutation&>(*mutations[m]);
        const MutationApplier* applier = GetApplier(mutations[m]);
        const auto named = [&](std::string_view what) {
          // Places are counted from one, and null commands keep their number: indexes 0, 2, 0 read
          // "revision 1, command 3, mutation 1".
          return Format("revision {}, command {}, mutation {} ({}): {}", k + 1, j + 1, m + 1,
                        mutation::pb::Type_Name(mutation.type()), what);
        };
        const auto leave_out = [&](std::string_view what) {
          left_out.mutations.push_back(named(what));
        };
        if (applier == nullptr) {
          leave_out("no applier takes it");
          continue;
        }
        // Each mutation is checked against the presentation as the accepted ones before it left
        // it, so checking and applying must alternate; checking all of them up front could refuse
        // one that depends on an earlier one.
        MutationErrorPtr refusal = applier->Check(presentation, mutation);
        if (!refusal->ok()) {
          leave_out(RefusalWords(*refusal, mutation));
          continue;
        }
        // Asked before the mutation is applied, while the presentation is still in the state that
        // was checked. The mutation itself goes ahead; only these members are reported.
        for (const std::string& member : applier->MembersLeftOut(presentation, mutation)) {
          left_out.members.push_back(named(member));
        }
        applier->ApplyInPresentation(presentation, mutation);
        const std::optional<std::string> id = applier->GetAffectedPageId(presentation, mutation);
        if (!id) continue;
        PageManager& pages = *presentation.page_manager();
        std::shared_ptr<Page> page = pages.GetPageById(*id);
        if (page == nullptr) continue;
        if (IsSlideOrNotes(*page) && !page->HasLoaded()) {
          // Revisions may name a page that is still temporary, so it is loaded first and fetched
          // again. If it is gone, the presentation part stays applied and the page part is
          // skipped.
          pages.InitPageFromTemporary(*id);
          page = pages.GetPageById(*id);
          if (page == nullptr) continue;
        }
        if (applier->ShouldApplyInPage(page.get())) applier->ApplyInPage(*page, mutation);
      }
    }
  }
  return left_out;
}

// Only asks the page manager and loads nothing: with `a` loaded and `b` not, {a, b} gives {b}.
std::unordered_set<std::string> GetMissingPageIds(const std::shared_ptr<Presentation>& presentation,
                                                  const std::unordered_set<std::string>& ids) {
  std::unordered_set<std::string> missing;
  for (const std::string& id : ids) {
    if (!presentation->page_manager()->HasLoaded(id)) missing.insert(id);
  }
  return missing;
}

}  // namespace brevane::docs::core::slide
