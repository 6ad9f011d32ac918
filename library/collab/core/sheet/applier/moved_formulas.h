// The formula records of cells that move on their sheet, as a paste or a sort moves them.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {

// Makes, once per record and offset, the formula record that a formula moved `rows` rows and
// `cols` columns further on its sheet reads: its text, and the texts of its model, with the
// relative references moved and those with "$" kept, as a copied formula reads. Cells that shared
// a record share the moved one. A formula that does not move, or whose record holds no text,
// keeps its record. Lives for one mutation: the ids it hands out are those of `sheet`'s stores.
class MovedFormulas {
 public:
  explicit MovedFormulas(Worksheet& sheet) : sheet_(sheet) {}

  // The id of the record that the formula of record `id` reads once moved.
  int32_t Get(int32_t id, int64_t rows, int64_t cols);

 private:
  struct Key {
    int32_t id;
    int64_t rows;
    int64_t cols;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return std::hash<int64_t>()((int64_t{key.id} * 1000003 + key.rows) * 1000003 + key.cols);
    }
  };

  Worksheet& sheet_;
  std::unordered_map<Key, int32_t, KeyHash> moved_;
};

}  // namespace brevane::docs::core::sheet
