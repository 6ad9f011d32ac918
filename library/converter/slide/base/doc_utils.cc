#include "converter/slide/base/doc_utils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/api/slide/collab.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"
#include "converter/base/file.h"
#include "converter/base/timer_watcher.h"

namespace brevane::docs::converter::slide {
namespace {

using api::slide::collab::FileDataOptions;
using core::slide::SlideCommand;

// The command's mutations are moved into the bytes: the command is then fit only to be destroyed.
std::string RevisionBytes(SlideCommand& command) {
  api::slide::pb::Revision revision;
  if (!command.mutations().empty())
    revision.mutable_commands()->AddAllocated(command.TakeData().release());
  return revision.SerializeAsString();
}

// Slides and notes pages: each slide in slide order, its notes page after it.
std::vector<std::shared_ptr<core::slide::Page>> ContentPages(
    const core::slide::Presentation& presentation) {
  std::vector<std::shared_ptr<core::slide::Page>> pages;
  const auto& manager = *presentation.page_manager();
  const auto slides = manager.slides();
  for (const auto& slide : *slides) {
    pages.push_back(slide);
    const std::string notes_id = manager.GetNotesIdBySlideId(slide->id());
    if (notes_id.empty()) continue;
    if (auto notes = manager.GetPageById(notes_id)) pages.push_back(std::move(notes));
  }
  return pages;
}

}  // namespace

ErrorOr<pb::SlideFileData> DocToCmds(
    const std::shared_ptr<core::slide::Presentation>& presentation) {
  TimerWatcher<> timer("ImportSlideSerialize");
  const FileDataOptions options;
  auto file = std::make_shared<pb::SlideFileData>();
  SlideCommand command(core::slide::command::pb::Keyframe);
  api::slide::collab::BuildFileDataPresentationCommand(*presentation, options, command);
  file->set_presentation(RevisionBytes(command));
  for (const auto& page : ContentPages(*presentation)) {
    SlideCommand page_command(core::slide::command::pb::Keyframe);
    api::slide::collab::BuildFileDataPageCommand(page, options, page_command);
    if (page_command.mutations().empty()) continue;
    file->mutable_pages()->try_emplace(page->id(), RevisionBytes(page_command));
  }
  return MakeOKWithShared(std::move(file));
}

ErrorOr<pb::SlideFileData> DocToCmdsByChunk(
    const std::shared_ptr<core::slide::Presentation>& presentation, uint64_t start, int count,
    const std::vector<std::string>& resource_ids) {
  const FileDataOptions options;
  SlideCommand command(core::slide::command::pb::Keyframe);
  for (uint64_t i = start; count > 0 && i < start + static_cast<uint64_t>(count); ++i) {
    api::slide::collab::BuildImportDataPresentationCommand(*presentation, i, options, command);
    ErrorRef page =
        api::slide::collab::BuildImportDataPageCommandByIndex(*presentation, i, options, command);
    if (page.code() == api::slide::collab::kSlideNotExistError.code) {
      return kSlideChunkPageEmptyError();
    }
    RETURN_IF_ERROR(page);
  }
  if (!resource_ids.empty()) {
    api::slide::collab::BuildImportDataResourceMapCommand(*presentation, resource_ids, command);
  }
  auto file = std::make_shared<pb::SlideFileData>();
  file->set_presentation(RevisionBytes(command));
  return MakeOKWithShared(std::move(file));
}

namespace {

// At most this many of the mutations or members left out are named one by one.
constexpr size_t kNamedLeftOut = 5;

// What was left out, in the words for one and for several, and whose it was.
struct LeftOutWords {
  std::string_view one;
  std::string_view several;
  std::string_view of;
};
constexpr LeftOutWords kMutationsLeftOut{"mutation", "mutations", "the revisions"};
constexpr LeftOutWords kMembersLeftOut{"member", "members", "the revisions' mutations"};

void WarnOfLeftOut(const std::vector<std::string>& left_out, const LeftOutWords& words) {
  if (left_out.empty()) return;
  constexpr Logger kLogger{"SlideRevisions"};
  std::string named;
  for (size_t i = 0; i < left_out.size() && i < kNamedLeftOut; ++i) {
    named += Format("{}{}", i == 0 ? "" : "; ", left_out[i]);
  }
  const bool one = left_out.size() == 1;
  kLogger.W("{} {} of {} could not be applied and {} left out: {}{}", left_out.size(),
            one ? words.one : words.several, words.of, one ? "is" : "are", named,
            left_out.size() > kNamedLeftOut ? "; ..." : "");
}

}  // namespace

ErrorOr<core::slide::Presentation> CmdsToDoc(const pb::SlideFileData& file) {
  TimerWatcher<> timer("ExportSlideApply");
  ErrorOr<api::slide::collab::SerializedMissingData> parsed = [&file] {
    api::slide::pb::MissingData missing;
    missing.set_presentation(file.presentation());
    missing.mutable_pages()->insert(file.pages().begin(), file.pages().end());
    missing.mutable_revisions()->CopyFrom(file.revisions());
    return api::slide::collab::ParseMissingData(missing);
  }();
  if (!parsed.ok()) return MakeError(parsed.code(), parsed.error->message);

  // The presentation with its revisions, then each page's own content in page order, each
  // revision taking effect once, after the content of the page it changes. A page's commands are
  // freed after its last rebuild, so that the commands of all pages are never held beside the
  // pages they made.
  // The stored content first, then the revisions in their order, each mutation checked against the
  // presentation that it changes: one that cannot be applied is left out, with a warning.
  const std::vector<core::slide::SlideCommandList> revisions =
      std::exchange(parsed->revision_commands, {});
  auto presentation = std::make_shared<core::slide::Presentation>();
  core::slide::RebuildEntirePresentation(presentation, *parsed);
  const std::vector<std::shared_ptr<core::slide::Page>> pages = ContentPages(*presentation);
  std::unordered_map<std::string, size_t> last_visit;
  for (size_t i = 0; i < pages.size(); ++i) last_visit[pages[i]->id()] = i;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string& id = pages[i]->id();
    if (!parsed->page_commands.contains(id)) continue;
    core::slide::RebuildPageForImport(presentation, id, *parsed);
    if (last_visit[id] == i) parsed->page_commands.erase(id);
  }
  const core::slide::RevisionsLeftOut left_out =
      core::slide::ApplyRevisionsChecked(*presentation, revisions);
  WarnOfLeftOut(left_out.mutations, kMutationsLeftOut);
  WarnOfLeftOut(left_out.members, kMembersLeftOut);
  return MakeOKWithShared(std::move(presentation));
}

void PrintSlideCommandInJson(const std::string& path, const SlideCommand& command) {
  ErrorOr<std::string> text = PbToJson(*command.Data(), false, false);
  if (text.ok()) static_cast<void>(AppendJsonToFile(path, *text));
}

}  // namespace brevane::docs::converter::slide
