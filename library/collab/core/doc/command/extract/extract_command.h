// Commands that re-express a document, or part of it, as mutations.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// A DocKeyframe command that, executed on an empty document, rebuilds `document`: its text, then
// every list in the order of BREVANE_DOCUMENT_LISTS, then the settings. Each mutation but the first
// carries the document's length as its base length; the text's insertion carries 0.
std::shared_ptr<DocCommand> BuildExtractCmdFromDocCommand(const Document& document);
// The same command, made by moving the lists' values out of `document` instead of copying them:
// for a document that is not used again. What it then holds may only be destroyed or assigned to;
// each list is emptied once its mutations are made, so that the two are never held whole together.
std::shared_ptr<DocCommand> BuildExtractCmdFromDocCommand(Document&& document);
// One mutation of that command as ExtractMutations hands it on. The runs and the point properties
// come with their property set's one message apart: their record then holds no property set, nor
// a text, an id or a field unknown to it or to its wrappers, and the set is that message alone at
// its field `field`. So a writer need not make the set, size it and write it for each of them.
struct ExtractedMutation {
  const DocMutation& mutation;
  // The set's one message, or null when the record holds its property set itself.
  const google::protobuf::Message* property = nullptr;
  int field = 0;
};
// The mutations of that command, base lengths set, handed to `take` one at a time and in order as
// they are made, instead of gathered into one command: so that none is held. A mutation is valid
// only during its call.
void ExtractMutations(Document&& document,
                      const std::function<void(const ExtractedMutation&)>& take);

// Appends the mutations that recreate the list `kind` of `document`. `span`, in keys, limits the
// entries of a property list to those at keys in [span.start, span.end), and the ranges of a range
// list to those whose end lies in [span.start, span.end]; kInvalidInt64Range takes them all. Runs
// are recreated exactly, in the mode `insert`, the first from span.start - 1 or from 0.
void AddMutations(MutationList& out, const Document& document, ListKind kind,
                  const Int64Range& span = kInvalidInt64Range);

// Appends a modify-setting mutation for each of the document's settings, in the order of
// BREVANE_DOCUMENT_SETTINGS.
void AddSettingMutations(MutationList& out, const Document& document);

// A DocUndo command that deletes the whole text and empties every setting.
std::shared_ptr<DocCommand> BuildClearDocumentCommand(const Document& document);

// Appends what recreates the lists of the keys in `span`, but not the sections, the text or the
// settings. The comment ranges are those of the comment references in the span, and carry only
// their ids.
void AddModifyPropertyMutationsWithoutSection(MutationList& out, const Document& document,
                                              const Int64Range& span);

// The content of the first story of `type`, its place-holder left out, as mutations that recreate
// it at position 0. Empty when there is no such story or it has no content. No mutation carries a
// base length.
MutationList GenerateStoryContentMutations(const Document& document, model::STStoryType type);

// Moves the positions of the insert-text, modify-property and insert-range mutations by `offset`.
// The mutations are changed in place.
void AdjustIndecisWithOffset(std::span<const std::shared_ptr<Mutation>> mutations, int64_t offset);

}  // namespace brevane::docs::core::doc
