#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs::core::error::code {

// What can go wrong in the word model.
enum class DocErrorCode : int32_t {
  kTableNotFound = 11013,
  kGridWidthsNotFound = 11014,
  kBadRowIndex = 11017,
  kBadColIndex = 11018,
};

inline constexpr std::string_view kNoRowBreaksMessage =
    "can not find TableRowBreak placeholders, probably the table does not exist";

}  // namespace brevane::docs::core::error::code
