#pragma once

#include "collab/core/base/propertylist/property_list.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide::propertylist {

// The run list of a text body. A run whose properties say `is_placeholder` stands for a paragraph
// mark or a field mark, and is never merged into.
class Run : public core::propertylist::PropertyList<model::CTTextCharacterProperties> {
 public:
  bool IsPlaceholder(const model::CTTextCharacterProperties& value) const override {
    return value.has_is_placeholder() && value.is_placeholder().value();
  }
};

}  // namespace brevane::docs::core::slide::propertylist
