// A word model file written as it is made, as bytes or as JSON, so that the whole command is never
// held.
#pragma once

#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::converter::word {

// Writes the model file of DocToCmds(std::move(document)) to `path`, the same bytes as PbToBytes,
// making and writing the mutations one at a time so that the command is never held whole:
// 1002 when it is too large for a model file, 1008 when the file cannot be written.
ErrorRef WriteModelBytes(core::doc::Document&& document, const std::string& path);
// The same as JSON, the bytes of PbToJson, the text written to the file as it is made: 1000 when
// the revision is too large for a model file, 1009 when the file cannot be written.
ErrorRef WriteModelJson(core::doc::Document&& document, const std::string& path);

}  // namespace brevane::docs::converter::word
