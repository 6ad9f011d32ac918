#pragma once

#include <absl/container/flat_hash_map.h>

#include <string>
#include <vector>

namespace brevane::docs::core::sheet {

// The longest sheet name, in UTF-16 units.
inline constexpr size_t kMaxSheetNameLength = 31;

struct RepairedSheetNames {
  std::vector<std::u16string> names;
  // Each name that changed, to what it became; the first of equal old names decides.
  absl::flat_hash_map<std::u16string, std::u16string> renamed;
};

// Makes the sheet names of a file valid, in order, for every importer: each is cut to 31 UTF-16
// units without splitting a surrogate pair, has each of []:*?/\ replaced by "_" and the apostrophes
// at either end removed, and is made unique without regard to letter case by appending " (2)",
// " (3)" and so on. An empty name becomes "Sheet" and its 1-based place.
RepairedSheetNames RepairSheetNames(const std::vector<std::u16string>& names);

}  // namespace brevane::docs::core::sheet
