// The merges of PropertyList that are written per type.

#include "collab/core/doc/propertylist/property_merge.h"

#include "collab/core/base/protoutil/typed_merge.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

#define BREVANE_MERGE_FIELD(kind, name) BREVANE_MERGE_##kind(name)

ErrorRef MergePatch(model::CTRPrWml* target, const model::CTRPrWml& patch) {
  BREVANE_RUN_PROPERTY_FIELDS(BREVANE_MERGE_FIELD)
  return {};
}

ErrorRef MergePatch(model::CTPPr* target, const model::CTPPr& patch) {
  BREVANE_PARAGRAPH_PROPERTY_FIELDS(BREVANE_MERGE_FIELD)
  return {};
}

#undef BREVANE_MERGE_FIELD

}  // namespace brevane::docs::core::doc::propertylist
