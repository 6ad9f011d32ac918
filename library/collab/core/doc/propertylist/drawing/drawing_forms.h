// What a reader needs of a DrawingML drawing, and the repairs of what a stored one lacks: the
// export repairs each drawing so, and leaves out of its run one that still lacks what a reader
// needs; the judgement of an edit refuses a drawing that the export would leave out.
#pragma once

#include <optional>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc {

// The graphic data of the anchored form, or else of the inline one; made when missing.
model::CTGraphicalObjectData* GetGraphicalObjectData(model::CTDrawingWml& drawing);

// Repairs what a drawing lacks: incomplete effect extents, positions without alignment or offset,
// empty pictures, and a second, incomplete form.
void HandleInvalidData(model::CTDrawingWml& drawing);

// What a drawing lacks that a reader needs.
struct DrawingFlaw {
  std::string_view what;  // "an inline form without an extent"
  std::string_view log;   // What the export logs of it ("inline lack of extent"), or empty.
};

// What `drawing`, as HandleInvalidData leaves it, lacks; nothing when it holds what a reader
// needs.
std::optional<DrawingFlaw> FindDrawingFlaw(const model::CTDrawingWml& drawing);

}  // namespace brevane::docs::core::doc
