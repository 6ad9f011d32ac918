#pragma once

#include <cstdint>

#include "bedrock/error/error.h"

namespace brevane::docs::core {

// Whether an importer hands over its commands at the end or in portions as it goes.
enum class ImportMode : int32_t { kNormal = 0, kSliced = 1 };

enum class ImportEventType : int32_t {
  kStart = 1,
  kFirstSlice = 2,  // The first slide of a presentation is complete.
  kSlice = 3,       // Any other portion is complete.
  kEnd = 4,
  kFailed = 5,
};

// How far an import has come. Importers send these between their commands.
struct ImportEvent {
  ImportEventType type = ImportEventType::kStart;
  ErrorRef error;
};

}  // namespace brevane::docs::core
