// The ids of text-box stories. A text box's story and the shape that holds it carry one
// package-wide id: the story, which the mapping of the drawing reaches first, claims it, and the
// drawing takes it over when its mapping is done. Two text boxes of one part whose shapes have the
// same id in the file get different ids.
#pragma once

#include <string>

#include "collab/ooxml/io/importer/context/part_context.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// Bracket the mapping of one drawing; drawings inside its text boxes nest.
void BeginDrawingTextBoxes(const PartContextPtr& context);
void EndDrawingTextBoxes(const PartContextPtr& context);

// A story id for a text box of the shape whose package-wide id is `shape`: that id, unless another
// text box of the part has it already.
std::string ClaimTextBoxStoryId(const PartContextPtr& context, const std::string& shape);

// The story id that the next text box of `shape` in the open drawing claimed; `shape` when none.
std::string TakeTextBoxStoryId(const PartContextPtr& context, const std::string& shape);

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
