// The enumerations that callers of the property lists pass and read.
#pragma once

#include <cstdint>

namespace brevane::docs::core::doc::propertylist {

enum class ModifyRunMode : int32_t {
  kMerge = 0,  // The properties are a patch for every run of the span.
  kCover = 1,  // They replace those of the span.
};

enum class ModifyDrawingMode : int32_t {
  kOverwrite = 0,
  kMerge = 1,
};

// The parts of a diagram.
enum class DiagramType : int32_t {
  kDiagramColors = 0,
  kDiagramData = 1,
  kDiagramDrawing = 2,  // It has no id of its own and goes by that of the data.
  kDiagramLayout = 3,
  kDiagramQuickStyle = 4,
};

// The two ends of a range in a RangeList.
enum class PointType : int32_t {
  kStart = 1,
  kEnd = 2,
};

}  // namespace brevane::docs::core::doc::propertylist
