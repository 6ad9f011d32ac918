// Charts, diagrams and ink live in package parts of their own, which a drawing names by id.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "collab/core/doc/propertylist/base/list_modes.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

enum class PartKind : uint8_t {
  kChart,
  kInk,
  kDiagramColors,
  kDiagramData,
  kDiagramLayout,
  kDiagramQuickStyle,
};

// The reference by which a part of `type` is found.
PartKind PartKindOf(DiagramType type);

struct PartReference {
  PartKind kind;
  std::string_view id;
  const model::CTGraphicalObjectData* holder;  // The innermost graphic data around the reference.
};

// The references of `drawing`, depth first through every kind of group and canvas: Word 2010's
// (`wgp`, `wpc`), those of the 2006 namespace (`wgp_same`, `wpc_same`) and their deprecated child
// arrays. A chart, diagram or ink inside a canvas or an older group names its part as any other
// does, and the part that arrives for it must find it there: skipped, the part would be dropped
// and the export would write the drawing's reference to a part it no longer has. They point into
// it. Where it has both forms, the inline one counts if it has graphic data.
std::vector<PartReference> ListPartReferences(const model::CTDrawingWml& drawing);

}  // namespace brevane::docs::core::doc::propertylist
