// The judgement of an edit by the structure that it leaves: what the export could not write is a
// fault, and what plainly needs a repair gets it. Only the structures around the text that the
// edit touched are walked, by the rules of block_structure.h, and the paragraphs that it touched
// down to their runs, as the export writes them: every character once, a mark as its structure
// and a letter as text. So a judgement costs what the edit touched and not the document: the rest
// of it is as it was. An edit that a content control's
// marks reach (block, cell and row controls, whose end marks the export places otherwise) is
// judged with those marks placed as the export places them, on the document itself, and put back
// after: it costs the marks placed as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

  // A range of text (a bookmark, a comment's range and the like) was inserted or deleted.
  struct RangeChange {
    std::string id;
    bool deleted = false;
    size_t mutation = 0;
  };
  void RangeChanged(std::string id, bool deleted, size_t mutation);

  const std::vector<Span>& spans() const { return spans_; }
  const std::vector<RangeChange>& ranges() const { return ranges_; }
  bool empty() const { return spans_.empty() && ranges_.empty(); }

 private:
  std::vector<Span> spans_;
  std::vector<RangeChange> ranges_;
};

struct StructureFault {
  size_t mutation = 0;  // That of the span whose structure is at fault.
  std::string message;  // "leaves the table at [7, 9) without a row"
};

// Judges the structures around `touched` in `document`, which the command has changed, and the
// ranges that it inserted (each end in the text of one section, header, footer, note, comment or
// text box) or deleted (none the range of a comment that stays). Repairs,
// in the document, a paragraph mark typed without paragraph properties (it takes those of the
// paragraph that it was typed in), a cell that a table ends (a paragraph is added behind it) and a
// cell that continues a vertical merge which no cell above it starts (it starts the merge); each
// repair adds a line to `repairs`. The first fault found, or nothing.
std::optional<StructureFault> JudgeStructure(Document& document, const TouchedSpans& touched,
                                             std::vector<std::string>& repairs);

}  // namespace brevane::docs::core::doc
