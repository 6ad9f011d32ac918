// A word model file is one Revision: serialised word commands, executed in order on an empty
// document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/api/doc/pb/model.pb.h"
#include "collab/core/base/command/command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::converter::word {

// A new document made by the revision's commands, executed in order: the first makes it, as the
// model that an import writes, and each later one is an edit of it, judged as apply judges one
// (ApplyEditsToDocument), so that the document is what its package holds; what the judgement
// repaired is logged as a warning. A command that cannot be executed, or that the judgement
// refuses, fails the whole with 1022, naming its index and caused by the executor's error: a
// document missing a part of its model is not a conversion. Each command's records move into the
// document, so a revision that is moved in costs no copy, and its memory goes command by command.
ErrorOr<core::doc::Document> CmdsToDoc(api::doc::pb::Revision revision);

// The document of the model file at `path`, JSON or bytes, as CmdsToDoc makes it, with the errors
// of ReadPbFromFile and CmdsToDoc. The bytes of the first command are parsed a batch of mutations
// at a time, each batch executed before the next is read, so that the model is never held whole
// beside the document it makes; each later command, an edit, is parsed whole.
ErrorOr<core::doc::Document> ReadModelToDoc(const std::string& path);

// Applies the revision's commands from `first_command` on as edits of `document`: each is judged by
// the structure that it leaves, so that one the export could not write fails (1022) and leaves the
// document as it was before it; what the judgement repaired is added to `repairs`, a line each,
// named by command (counted in the whole revision) and mutation.
//
// A repair that moves a control's mark over text typed beside it shifts that text by one place,
// which the sender of the edits does not see: its later commands hold the positions of its own
// text. `unseen` holds such moves, a command of them for each edit that made some, in the order
// made, as edits that the sender has not seen: each command is carried past them before it is
// applied, as past a concurrent edit, and they past it, and the moves of its repairs join them.
// Empty to begin with, it is handed to the call for the next revision of the same sender.
ErrorRef ApplyEditsToDocument(core::doc::Document& document, api::doc::pb::Revision revision,
                              std::vector<std::string>& repairs, core::CommandList& unseen,
                              int first_command = 0);

// Writes the model file of DocToCmds(std::move(document)) to `path`, the same bytes as PbToBytes,
// making and writing the mutations one at a time so that the command is never held whole:
// 1002 when it is too large for a model file, 1008 when the file cannot be written.
ErrorRef WriteModelBytes(core::doc::Document&& document, const std::string& path);
// The same as JSON, the bytes of PbToJson, the text written to the file as it is made: 1000 when
// the revision is too large for a model file, 1009 when the file cannot be written.
ErrorRef WriteModelJson(core::doc::Document&& document, const std::string& path);

// One revision of one command that rebuilds the whole document on an empty one.
ErrorOr<api::doc::pb::Revision> DocToCmds(const core::doc::Document& document);
// The same, moving the document's properties into the revision: the document is not used again.
ErrorOr<api::doc::pb::Revision> DocToCmds(core::doc::Document&& document);

}  // namespace brevane::docs::converter::word
