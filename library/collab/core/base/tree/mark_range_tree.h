#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/tree/range_tree.h"

namespace brevane::docs::core {

struct MarkNode {
  int64_t length = 0;
  std::string id;
};

// The marked spans of a text. Marks never overlap but may touch, and one id may label several.
// Copies and threads are as for PositionTree.
class MarkRangeTree {
 public:
  using Iterator = PositionIterator<MarkNode>;

  // The marks in position order: for (const auto& [start, mark] : tree) ...
  Iterator begin() const { return marks_.begin(); }
  Iterator end() const { return marks_.end(); }
  bool empty() const { return marks_.empty(); }

  // Marks [start, start + length). If the next mark (or, behind the last one, the previous mark)
  // touches the span and has the same id, the two become one. Logs an error, changes nothing and
  // returns false for a negative start, a length below 1 and a span that overlaps a mark.
  bool Mark(int64_t start, int64_t length, std::string_view id);

  // The id of the mark that holds `position`; empty when there is none.
  std::string GetIdByPosition(int64_t position) const;

  // The starts of the marks labelled `id`, ascending, and their total length. O(n).
  std::vector<int64_t> GetPositionById(std::string_view id) const;
  int64_t GetLengthById(std::string_view id) const;

  // The number of marked positions before `position`. Visits the marks up to there.
  int64_t ComputeMarked(int64_t position) const;

  // Follow an edit of the text; both do nothing unless length > 0. Inserted space is never marked,
  // so it cuts the mark it falls into in two. A mark that loses its middle stays one mark.
  void InsertSpace(int64_t position, int64_t length);
  void EraseSpace(int64_t start, int64_t length);

 private:
  RangeTree<MarkNode> marks_;
};

}  // namespace brevane::docs::core
