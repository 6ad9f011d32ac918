#pragma once

#include <cstdint>

namespace brevane::docs::ooxml {

// The outcome of one step of mapping or converting a value.
enum class ResultType : int32_t {
  kFailure = -1,  // The value is absent or unusable; nothing was stored.
  kNone = 0,      // Nothing was produced, and that is no failure.
  kSuccess = 1,
};

}  // namespace brevane::docs::ooxml
