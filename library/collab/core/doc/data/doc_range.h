// Positions and selections in the node view. A plain document position is an index into the one
// text; a DocAnchor is a node and an offset inside it, and a DocRange is two anchors in selection
// order. Both are small values, copied freely; copies share the node they point into.
//
// Nothing here logs or fails: an anchor or range that cannot be served gives -1, {-1, -1}, an empty
// text or false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

// Carried along with a position. The queries make anchors with 0 and give no value a meaning.
enum class SpaceAffinity : int32_t { kNone = 0 };

struct DocAnchor {
  NodeRef node;
  // Code units from the start of the node's data range; the node's length is the position just
  // after the node.
  int64_t offset = -1;
  SpaceAffinity affinity = SpaceAffinity::kNone;

  // No node, offset -1, affinity 0; one object for the whole process.
  static const DocAnchor& InvalidDocAnchor();

  // Invalid without a node, without a document, with a negative offset or one past the node.
  bool IsInvalid() const;
  // The node's start plus the offset; -1 for an invalid anchor.
  int64_t DataIndex() const;
};

bool IsInvalidDocAnchor(const DocAnchor& anchor);

// Two anchors are equal when they name the same place of the same revision: the same node kind and
// data range, the same local revision of their documents (read now) and the same offset. The node
// objects need not be the same, and the affinity is not compared. Two anchors without a node are
// equal when their offsets are.
bool operator==(const DocAnchor& a, const DocAnchor& b);

struct DocRange {
  DocAnchor anchor;  // Where the selection started; may lie after the focus.
  DocAnchor focus;   // Where it ended.

  // Both anchors invalid; one object for the whole process.
  static const DocRange& InvalidDocRange();

  bool IsInvalid() const { return anchor.IsInvalid() || focus.IsInvalid(); }
  // [smaller data index, larger data index); {-1, -1} when either anchor is invalid.
  Int64Range GetDataRange() const;
  int64_t GetAnchorDataIndex() const { return anchor.DataIndex(); }
  int64_t GetFocusDataIndex() const { return focus.DataIndex(); }
  // -1 when either anchor is invalid.
  int64_t GetDataLength() const;
  // Both anchors valid and equal.
  bool IsCollapsed() const;
  // Both anchors valid and the anchor before (after) the focus.
  bool IsForward() const;
  bool IsBackward() const;
  // The raw text, place-holders included; empty for a collapsed or invalid range.
  std::u16string GetText() const;
  // The anchors' affinity when both are valid, equal and carry the same one; otherwise 0.
  SpaceAffinity GetSpaceAffinity() const;
  void SetSpaceAffinity(SpaceAffinity affinity);
  // Anchor and focus exchanged.
  DocRange Inverse() const { return {focus, anchor}; }
  // ForwardDocRange(*this).
  DocRange Forward() const;
  // This range contains `other`, and the other way round.
  bool IsSuper(const DocRange& other) const;
  bool IsSub(const DocRange& other) const;
  // Half-open: an anchor at the range's end is not contained, and a collapsed range holds nothing.
  bool Contains(const DocAnchor& anchor) const;
};

// A copy of a forward or collapsed range; the inverse of any other, invalid ones included.
DocRange ForwardDocRange(const DocRange& range);
// All four anchors valid, `outer` and `inner` of the same revision, and inner's data range inside
// outer's. Equal ranges contain each other.
bool IsSubDocRange(const DocRange& outer, const DocRange& inner);
// The data ranges of the valid ranges, in input order; neither sorted nor merged.
std::vector<Int64Range> GetValidDataRanges(const std::vector<DocRange>& ranges);

struct DocNodeHelper {
  // The document the node holds; null for none.
  static DocumentRef GetDocument(const DocNode& node) { return node.document(); }
};

}  // namespace brevane::docs::core
