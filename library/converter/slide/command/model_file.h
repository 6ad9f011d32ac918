// The presentation of a model file, as the commands that read one take it.
#pragma once

#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::converter::slide::command {

// The presentation that the model file at `path` holds, JSON or bytes. Fails as ReadPbFromFile
// does; a revision that does not read (a negative code) as "PATH cannot be used: it is no
// presentation model, or a damaged one"; and a model of no slide master, which every presentation
// has and a model of another kind reads as, as "PATH cannot be used: it holds no slide master,
// which every presentation has: it is a model of another kind, or a damaged one", 1001 for a JSON
// file and 1003 for bytes.
ErrorOr<core::slide::Presentation> ReadPresentationModel(const std::string& path);

}  // namespace brevane::docs::converter::slide::command
