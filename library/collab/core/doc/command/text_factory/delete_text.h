// Deleting a span of a word document without tearing its structure apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core {

// `ranges` merged where they overlap or touch, in ascending order. Sorts `ranges` by start.
template <typename T>
std::vector<Range<T>> MergeRanges(std::vector<Range<T>>& ranges) {
  std::vector<Range<T>> merged;
  if (ranges.empty()) return merged;
  std::ranges::sort(ranges, [](const Range<T>& a, const Range<T>& b) { return a.start < b.start; });
  Range<T> current = ranges.front();
  for (const Range<T>& next : ranges) {
    if (next.start > current.end) {
      merged.push_back(current);
      current = next;
    } else {
      current.end = std::max(current.end, next.end);
    }
  }
  merged.push_back(current);
  return merged;
}

}  // namespace brevane::docs::core

namespace brevane::docs::core::doc {

// Where a deletion comes from. The fixes of the validators are kDefault; any other origin lets a
// span that reaches past the last paragraph of its story take its first paragraph whole.
enum class DeleteTextOrigin : int32_t { kDefault = 0, kEdit = 1 };

// A DocDeleteText command that deletes [start, end) but keeps the characters that hold the
// structure together: the row and cell breaks and table marks of tables that the span only cuts,
// the last paragraph mark of each cell and story, and the document's final section break. Where
// the span joins two paragraphs, property changes come first so that the joined one keeps the
// properties of the first. Property changes use positions of the document as it is; each deletion
// those that the deletions before it leave. Without mutations when nothing is to go.
std::unique_ptr<DocCommand> BuildDeleteTextCommand(
    const Document& document, int64_t start, int64_t end,
    DeleteTextOrigin origin = DeleteTextOrigin::kDefault);

// The structural characters in [start, end), by position.
using PlaceholderMap = std::map<int64_t, char16_t>;

// Records the positions in [start, end) of the characters whose entries `list` holds.
template <typename List>
void FindPlaceholderInRange(const Document& document, const List& list, int64_t start, int64_t end,
                            PlaceholderMap& placeholders) {
  for (auto entry = list.FindUpper(start); entry; ++entry) {
    const int64_t key = entry.position();
    if (key > end) break;
    placeholders.try_emplace(key - 1, document.CharAt(key - 1));
  }
}

// Records the last paragraph mark of each cell whose break `placeholders` holds, and the mark right
// before a cell break at `end`.
void ReserveLastParagraphInCell(const Document& document, int64_t start, int64_t end,
                                PlaceholderMap& placeholders);

}  // namespace brevane::docs::core::doc
