// A presentation as a model file (SlideFileData) and back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter::slide {

inline constexpr ErrorConst kSlideChunkPageEmptyError{1077, "SlideNotExist"};

// The presentation command in `presentation`, and one command per slide and notes page that has
// content in `pages`, under its id. Pages are written in the presentation's order.
ErrorOr<pb::SlideFileData> DocToCmds(
    const std::shared_ptr<core::slide::Presentation>& presentation);

// One command in `presentation` for the slides from `start` on, `count` of them, with their notes
// pages; the chunk at slide 0 carries the presentation frame, and each chunk the resource map
// entries of `resource_ids`. 1077 "SlideNotExist" when a slide is missing.
ErrorOr<pb::SlideFileData> DocToCmdsByChunk(
    const std::shared_ptr<core::slide::Presentation>& presentation, uint64_t start, int count,
    const std::vector<std::string>& resource_ids);

// A new presentation rebuilt from the model file: the presentation command, then each page's own
// commands in the presentation's page order, then each revision once, in order. The negative codes
// of a damaged file pass through.
ErrorOr<core::slide::Presentation> CmdsToDoc(const pb::SlideFileData& file);

// Appends the command's stored form to the file at `path`, as compact JSON; nothing on a failure.
void PrintSlideCommandInJson(const std::string& path, const core::slide::SlideCommand& command);

}  // namespace brevane::docs::converter::slide
