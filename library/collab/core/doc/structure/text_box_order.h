// The order of the stories of text boxes. The package writes each text box's story inside the
// shape that holds it, and the import puts the stories into the story of the text boxes in the
// order in which it finishes their shapes: those of the body, then of the headers, footers, notes
// and comments, as the stories stand in the text, and of a shape whose text box holds shapes of its
// own, theirs before its own. Stories that stand otherwise read back reordered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Two text boxes whose stories stand in the reverse of the order that the package reads them
// back in: the story of `early` stands in front of that of `late`, which the import would put
// first. `early_at` and `late_at` are their shapes' positions. Where `unreached`, the shape of
// `early` stands in the story of the text box `late` instead, which no shape of the other stories
// holds, itself or through other text boxes (a shape pasted into its own story): the package would
// write neither; `late_at` is then -1.
struct TextBoxesApart {
  std::string early;
  int64_t early_at = 0;
  std::string late;
  int64_t late_at = 0;
  bool unreached = false;
};

// The first text box of `document` whose shape the package would not reach, or else the first
// two whose stories stand out of the order that the package reads them back in, or nothing. A
// text box held by no shape, or by more than one, and a story of an id that two stories have, are
// left out: other judgements refuse those. Costs a look at every drawing, picture and object and
// at the marks of every text box's story.
std::optional<TextBoxesApart> FindTextBoxesApart(const Document& document);

}  // namespace brevane::docs::core::doc
