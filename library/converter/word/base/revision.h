// A word model file is one Revision: serialised word commands, executed in order on an empty
// document.
#pragma once

#include <string>

#include "bedrock/error/error_or.h"
#include "collab/api/doc/pb/model.pb.h"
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

// One revision of one command that rebuilds the whole document on an empty one.
ErrorOr<api::doc::pb::Revision> DocToCmds(const core::doc::Document& document);
// The same, moving the document's properties into the revision: the document is not used again.
ErrorOr<api::doc::pb::Revision> DocToCmds(core::doc::Document&& document);

}  // namespace brevane::docs::converter::word
