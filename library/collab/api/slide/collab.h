// A presentation as the commands of a model file, and the model file's commands read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/api/slide/pb/model.pb.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"

namespace brevane::docs::api::slide::collab {

using core::slide::Page;
using core::slide::Presentation;
using core::slide::SlideCommand;

inline constexpr ErrorConst kParseKeyframeError{pb::RET_PARSE_KEYFRAME_ERR,
                                                "Parse presentation failed."};
inline constexpr ErrorConst kParseSlideError{pb::RET_PARSE_KEYFRAME_ERR, "Parse slide failed."};
inline constexpr ErrorConst kParseRevisionError{pb::RET_PARSE_REVISION_ERR,
                                                "Parse revision failed."};
inline constexpr ErrorConst kMutationTypeNotFoundError{pb::RET_MUTATION_TYPE_NOT_FOUND,
                                                       "has not supported mutation,check type"};
inline constexpr ErrorConst kSlideNotExistError{13501,
                                                "BuildImportDataPageCommandByIndex slide does not "
                                                "exit, index: {}, err_msg: {}"};

// The commands of a model file: the presentation's, each page's by page id, and each revision's,
// in order, as the rebuild takes them.
using core::slide::SerializedMissingData;

// Which preserved data of special shapes a model file leaves out. All false keeps everything.
struct FileDataOptions {
  bool drop_ink_data = false;
  bool drop_equation_data = false;
  bool drop_smart_art_data = false;
  bool drop_ole_object_data = false;
  bool drop_model3d_data = false;
};

// Appends the presentation-level mutations: properties, sizes, resources, themes, masters with
// their layouts and content, the notes master, the slides and notes pages as bare pages, sections.
void BuildFileDataPresentationCommand(const Presentation& presentation,
                                      const FileDataOptions& options, SlideCommand& command);
// Appends the content of a slide or notes page; other pages add nothing.
void BuildFileDataPageCommand(const std::shared_ptr<Page>& page, const FileDataOptions& options,
                              SlideCommand& command);

// The presentation frame for the chunk that starts at slide 0; nothing for any other index.
void BuildImportDataPresentationCommand(const Presentation& presentation, uint64_t index,
                                        const FileDataOptions& options, SlideCommand& command);
// The content of the slide at `index` and of its notes page; 13501 when there is no such slide.
ErrorRef BuildImportDataPageCommandByIndex(const Presentation& presentation, uint64_t index,
                                           const FileDataOptions& options, SlideCommand& command);
// The resource map entries of exactly these ids.
void BuildImportDataResourceMapCommand(const Presentation& presentation,
                                       const std::vector<std::string>& ids, SlideCommand& command);

// The pages that every chunk's first part shares: each slide master in master order, followed by
// its layouts in their order.
std::vector<std::string> GetAllMasterAndLayoutPageIds(const Presentation& presentation);
// The slide at `index` in slide order, then its notes page when it has one; nothing for an index
// out of range, a negative one included.
std::vector<std::string> GetPageIdsBySlideIndex(const Presentation& presentation, int index);

// -3 "Parse revision failed." for bytes that are not a Revision; empty bytes are an empty one.
ErrorOr<pb::Revision> ParseRevision(const std::string& bytes);
// Moves the revision's commands into `commands`, emptying it. A mutation of a type outside 1 to 47
// ends it with -15; the commands before stay appended.
ErrorRef ReleaseRevisionToCommands(pb::Revision& revision,
                                   std::vector<std::shared_ptr<SlideCommand>>& commands);
// The commands of a model file: -2 for damaged presentation or page bytes, -3 for a damaged
// revision, -15 for an unknown mutation type. Nothing partial is answered.
ErrorOr<SerializedMissingData> ParseMissingData(const pb::MissingData& missing);
// Whether every mutation of the command has a type from 1 to 47.
bool IsAllSupportMutationType(const core::slide::command::pb::Command& command);

}  // namespace brevane::docs::api::slide::collab
