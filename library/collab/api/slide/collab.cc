/*
 * Turns a presentation into mutations appended to the caller's SlideCommand, and turns stored
 * revision bytes back into commands. The file route writes the whole frame at once and takes
 * content page by page; the import route works by slide index, with the frame only at index 0 and
 * resource entries picked by id. Reading decodes bytes with ParseRevision, then hands the result
 * to ReleaseRevisionToCommands, which takes over the commands and checks their types.
 * ParseMissingData runs that pair over the presentation, the pages and the revisions, and stops at
 * the first failure.
 */
#include "collab/api/slide/collab.h"

#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::api::slide::collab {
namespace {

core::slide::SerializeShapesOptions ShapeOptions(const FileDataOptions& options) {
  return {.omit_ink_properties = options.drop_ink_data,
          .omit_equation_properties = options.drop_equation_data,
          .omit_smart_art_properties = options.drop_smart_art_data,
          .omit_ole_object_properties = options.drop_ole_object_data,
          .omit_model3d_properties = options.drop_model3d_data};
}

// Only a decoding failure is replaced by the caller's error. An unsupported mutation type keeps
// its own code, so a page with damaged bytes gives -2 while a readable page holding type 48 gives
// -15.
ErrorRef ReleaseBytes(const std::string& bytes, const ErrorConst& damaged,
                      std::vector<std::shared_ptr<SlideCommand>>& commands) {
  ErrorOr<pb::Revision> revision = ParseRevision(bytes);
  if (!revision.ok()) return damaged();
  return ReleaseRevisionToCommands(*revision, commands);
}

}  // namespace

void BuildFileDataPresentationCommand(const Presentation& presentation,
                                      const FileDataOptions& options, SlideCommand& command) {
  using namespace core::slide;  // NOLINT: the serialisers read as one list.
  const SerializeShapesOptions shapes = ShapeOptions(options);
  SerializeSetPresentationPropertiesMutation(presentation, command);
  SerializeSetSlideSizeMutation(presentation, command);
  SerializeSetNotesSizeMutation(presentation, command);
  SerializeResourceMapMutation(presentation, command);
  SerializeAddThemeMutation(presentation, command);
  SerializeMasterAndLayoutMutation(presentation, shapes, command);
  SerializeNotesMasterMutation(presentation, shapes, command);
  // No shape options here: the shapes of these pages come later, from one BuildFileDataPageCommand
  // call per page.
  SerializeAddSlideAndNotesMutation(presentation, command);
  SerializeSectionsMutation(presentation, command);
}

void BuildFileDataPageCommand(const std::shared_ptr<Page>& page, const FileDataOptions& options,
                              SlideCommand& command) {
  const model::STPageType kind = page->type();
  // Masters, layouts and the notes master get their content from the presentation command, so
  // writing them here would repeat it.
  if (kind != model::STPageType_slide && kind != model::STPageType_notes) return;
  core::slide::SerializePageMutation(page, ShapeOptions(options), command);
}

void BuildImportDataPresentationCommand(const Presentation& presentation, uint64_t index,
                                        const FileDataOptions& options, SlideCommand& command) {
  if (index != 0) return;
  using namespace core::slide;  // NOLINT: the serialisers read as one list.
  const SerializeShapesOptions shapes = ShapeOptions(options);
  SerializeSetPresentationPropertiesMutation(presentation, command);
  SerializeSetSlideSizeMutation(presentation, command);
  SerializeSetNotesSizeMutation(presentation, command);
  // Unlike the file route, no resource map precedes the themes; BuildImportDataResourceMapCommand
  // writes the entries for chosen ids.
  SerializeAddThemeMutation(presentation, command);
  SerializeMasterAndLayoutMutation(presentation, shapes, command);
  SerializeNotesMasterMutation(presentation, shapes, command);
  uint64_t position = 0;
  const auto slides = presentation.page_manager()->slides();
  // Positions count from 0 in slide order, so three slides get 0, 1 and 2. Notes pages are not
  // added here but together with their slide's content.
  for (const auto& slide : *slides) {
    SerializeAddSingleSlideMutation(slide, position++, command);
  }
  SerializeSectionsMutation(presentation, command);
}

ErrorRef BuildImportDataPageCommandByIndex(const Presentation& presentation, uint64_t index,
                                           const FileDataOptions& options, SlideCommand& command) {
  const auto& pages = *presentation.page_manager();
  auto slide = pages.GetSlideByIndex(index);
  if (!slide.ok()) {
    // The constant's own message serves as the format: the index and the lookup's message fill its
    // two placeholders.
    return kSlideNotExistError(kSlideNotExistError.message, index, slide.error->message);
  }
  const core::slide::SerializeShapesOptions shapes = ShapeOptions(options);
  core::slide::SerializePageMutation(slide.val, shapes, command);
  auto notes = pages.GetNotesBySlideId(slide->id());
  // A slide without notes is a success, with the slide's content already in the command.
  if (!notes.ok() || notes.val == nullptr) return {};
  // The import frame adds slides only, so the notes page has to be added before its content can
  // follow.
  core::slide::SerializeAddSingleNotesMutation(notes.val, command);
  core::slide::SerializePageMutation(notes.val, shapes, command);
  return {};
}

void BuildImportDataResourceMapCommand(const Presentation& presentation,
                                       const std::vector<std::string>& ids, SlideCommand& command) {
  core::slide::SerializeResourceMapMutationByIds(presentation, ids, command);
}

ErrorOr<pb::Revision> ParseRevision(const std::string& bytes) {
  auto revision = std::make_shared<pb::Revision>();
  if (!revision->ParseFromString(bytes)) return kParseRevisionError();
  return MakeOKWithShared(std::move(revision));
}

ErrorRef ReleaseRevisionToCommands(pb::Revision& revision,
                                   std::vector<std::shared_ptr<SlideCommand>>& commands) {
  auto& stored = *revision.mutable_commands();
  // Commands come off the back, so this list is reversed: stored A, B, C is taken as C, B, A, and
  // the backward walk below restores A, B, C. The unique pointers free whatever an early return
  // leaves behind.
  std::vector<std::unique_ptr<core::slide::command::pb::Command>> taken;
  taken.reserve(stored.size());
  while (!stored.empty()) taken.emplace_back(stored.ReleaseLast());
  for (auto command = taken.rbegin(); command != taken.rend(); ++command) {
    // Checked before the move, so a rejected command is never appended. With A, an unsupported B,
    // and C, the caller keeps A, while B and C are destroyed; the revision is already empty by
    // then.
    if (!IsAllSupportMutationType(**command)) return kMutationTypeNotFoundError();
    commands.push_back(std::make_shared<SlideCommand>(std::move(*command)));
  }
  return {};
}

ErrorOr<SerializedMissingData> ParseMissingData(const pb::MissingData& missing) {
  // Filled locally and handed over only at the end, so an early return drops everything gathered
  // so far.
  auto data = std::make_shared<SerializedMissingData>();
  RETURN_IF_ERROR(
      ReleaseBytes(missing.presentation(), kParseKeyframeError, data->presentation_commands));
  for (const auto& [page_id, bytes] : missing.pages()) {
    // Indexing creates the entry, so a page with empty bytes is still listed, with no commands.
    RETURN_IF_ERROR(ReleaseBytes(bytes, kParseSlideError, data->page_commands[page_id]));
  }
  // One slot per revision keeps positions aligned: a revision without commands leaves an empty
  // slot instead of shifting later ones.
  data->revision_commands.resize(missing.revisions_size());
  for (int k = 0; k < missing.revisions_size(); ++k) {
    // ParseRevision's own error is the one wanted here, so ReleaseBytes is not used.
    ErrorOr<pb::Revision> revision = ParseRevision(missing.revisions(k));
    RETURN_IF_ERROR(revision);
    RETURN_IF_ERROR(ReleaseRevisionToCommands(*revision, data->revision_commands[k]));
  }
  return MakeOKWithShared(std::move(data));
}

// A command without mutations passes. Types 1 and 47 pass, 0 and 48 fail, and one failing mutation
// rejects the whole command.
bool IsAllSupportMutationType(const core::slide::command::pb::Command& command) {
  for (const auto& mutation : command.mutations()) {
    const int type = mutation.type();
    if (type < 1 || type > 47) return false;
  }
  return true;
}

// Masters M1 with layouts L1 and L2, then M2 with L3, give M1, L1, L2, M2, L3.
std::vector<std::string> GetAllMasterAndLayoutPageIds(const Presentation& presentation) {
  std::vector<std::string> ids;
  const auto& pages = *presentation.page_manager();
  for (const std::string& master : pages.slide_master_ids()) {
    ids.push_back(master);
    for (std::string& layout : pages.slide_layout_ids(master)) ids.push_back(std::move(layout));
  }
  return ids;
}

std::vector<std::string> GetPageIdsBySlideIndex(const Presentation& presentation, int index) {
  // Must come before the cast below, which would turn -1 into 18446744073709551615.
  if (index < 0) return {};
  const auto& pages = *presentation.page_manager();
  ErrorOr<core::slide::Slide> slide = pages.GetSlideByIndex(static_cast<uint64_t>(index));
  if (!slide.ok() || slide.val == nullptr) return {};
  std::vector<std::string> ids = {slide->id()};
  std::string notes = pages.GetNotesIdBySlideId(slide->id());
  if (!notes.empty()) ids.push_back(std::move(notes));
  return ids;
}

}  // namespace brevane::docs::api::slide::collab
