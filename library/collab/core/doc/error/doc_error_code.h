#pragma once

#include <cstdint>

namespace brevane::docs::core::error::code {

// What can go wrong in the word model.
enum class DocErrorCode : int32_t {
  kTableNotFound = 11013,
  kGridWidthsNotFound = 11014,
  kBadRowIndex = 11017,
  kBadColIndex = 11018,
};

}  // namespace brevane::docs::core::error::code
