// What a command has changed in a word document's text, gathered as its mutations apply, so that
// its judgement walks only what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Where a command has changed the text or the entries over it, in the coordinates after its last
// change, each with the last of its mutations (by place) that changed there. Kept in order and
// merged where they meet; a deletion leaves an empty span where the text closed up.
class TouchedSpans {
 public:
  struct Span {
    Int64Range range;
    size_t mutation = 0;
    // Whether the text that went or came held marks of tables, rows, cells, controls or stories,
    // so that the structures on both sides of the span are to be judged together.
    bool structural = false;
  };

  // Whether `text` holds such marks.
  static bool HoldsStructure(std::u16string_view text);

  void Inserted(int64_t position, int64_t length, bool structural, size_t mutation);
  // Before the deletion is applied: it reads what goes.
  void Deleting(const Document& document, int64_t start, int64_t end, size_t mutation);
  // The entry at `key` changed; no text moved.
  void Changed(int64_t key, size_t mutation);

  // A span of the same coordinates, merged with those that it meets.
  void Add(Span span);

  // Whether the unit at `at` is one that the command typed, standing where it put it in: false
  // for the text that the document held, and for all text once the command has typed in more than
  // a judgement walks piece by piece. O(log n) in the pieces typed.
  bool Typed(int64_t at) const;

  // A range of text (a bookmark, a comment's range and the like) was inserted or deleted.
  // Of a tracked change deleted, `pieces` are the changes that the judgement cut from it at
  // paragraph marks (PiecesCutFrom), which its deletion takes too.
  // `extent` is where a tracked change was sent, in the coordinates of its mutation (invalid for
  // other ranges).
  struct RangeChange {
    std::string id;
    bool deleted = false;
    size_t mutation = 0;
    std::vector<std::string> pieces;
    Int64Range extent = kInvalidInt64Range;
  };
  void RangeChanged(std::string id, bool deleted, size_t mutation,
                    std::vector<std::string> pieces = {}, Int64Range extent = kInvalidInt64Range);

  const std::vector<Span>& spans() const { return spans_; }
  const std::vector<RangeChange>& ranges() const { return ranges_; }
  bool empty() const { return spans_.empty() && ranges_.empty(); }

 private:
  std::vector<Span> spans_;
  std::vector<RangeChange> ranges_;
  // The text typed that still stands, in order, merged where the pieces meet; none once
  // `typed_lost_`.
  std::vector<Int64Range> typed_;
  bool typed_lost_ = false;
};

}  // namespace brevane::docs::core::doc
