/*
 * Works out validity, order, equality and containment for anchors and ranges. IsInvalidDocAnchor
 * is the gate: DataIndex gives -1 for what it rejects, GetDataRange orders two data indexes into a
 * half-open range, and the text, length and containment queries build on that. Revisions are read
 * from the documents on each comparison, so an answer can change when a document's revision does.
 */
#include "collab/core/doc/data/doc_range.h"

#include <algorithm>

namespace brevane::docs::core {
namespace {

// The local revision of the node's document; -1 without a document.
int64_t RevisionOf(const NodeRef& node) {
  if (!node || !node->document()) return -1;
  return node->document()->local_revision();
}

}  // namespace

const DocAnchor& DocAnchor::InvalidDocAnchor() {
  static const DocAnchor invalid;
  return invalid;
}

bool IsInvalidDocAnchor(const DocAnchor& anchor) {
  // The order matters: the node is tested before it is dereferenced. An offset equal to the length
  // passes, so a node over {0, 4} takes 0 to 4.
  return !anchor.node || !anchor.node->document() || anchor.offset < 0 ||
         anchor.offset > anchor.node->GetDataLength();
}

bool DocAnchor::IsInvalid() const { return IsInvalidDocAnchor(*this); }

int64_t DocAnchor::DataIndex() const {
  return IsInvalid() ? -1 : node->GetDataRange().start + offset;
}

bool operator==(const DocAnchor& a, const DocAnchor& b) {
  // Settles the cases without a node first, because the comparison below dereferences both.
  if (!a.node || !b.node) return !a.node && !b.node && a.offset == b.offset;
  // The same position in different nodes is not equal: offset 1 in a paragraph {0, 4} and offset 1
  // in a text node {0, 2} both have data index 1, but their kinds differ.
  return a.node->GetType() == b.node->GetType() &&
         a.node->GetDataRange() == b.node->GetDataRange() &&
         RevisionOf(a.node) == RevisionOf(b.node) && a.offset == b.offset;
}

const DocRange& DocRange::InvalidDocRange() {
  static const DocRange invalid{DocAnchor::InvalidDocAnchor(), DocAnchor::InvalidDocAnchor()};
  return invalid;
}

Int64Range DocRange::GetDataRange() const {
  if (IsInvalid()) return kInvalidInt64Range;
  const int64_t a = anchor.DataIndex();
  const int64_t f = focus.DataIndex();
  return {std::min(a, f), std::max(a, f)};
}

int64_t DocRange::GetDataLength() const {
  if (IsInvalid()) return -1;
  return GetDataRange().length();
}

bool DocRange::IsCollapsed() const { return !IsInvalid() && anchor == focus; }

bool DocRange::IsForward() const { return !IsInvalid() && anchor.DataIndex() < focus.DataIndex(); }

bool DocRange::IsBackward() const { return !IsInvalid() && anchor.DataIndex() > focus.DataIndex(); }

std::u16string DocRange::GetText() const {
  if (IsInvalid() || IsCollapsed()) return {};
  const Int64Range range = GetDataRange();
  return anchor.node->document()->SubText(range.start, range.length());
}

SpaceAffinity DocRange::GetSpaceAffinity() const {
  if (IsInvalid() || !(anchor == focus) || anchor.affinity != focus.affinity) {
    return SpaceAffinity::kNone;
  }
  return anchor.affinity;
}

void DocRange::SetSpaceAffinity(SpaceAffinity affinity) {
  anchor.affinity = affinity;
  focus.affinity = affinity;
}

DocRange DocRange::Forward() const { return ForwardDocRange(*this); }

bool DocRange::IsSuper(const DocRange& other) const { return IsSubDocRange(*this, other); }

bool DocRange::IsSub(const DocRange& other) const { return IsSubDocRange(other, *this); }

bool DocRange::Contains(const DocAnchor& a) const {
  if (a.IsInvalid() || IsInvalid()) return false;
  return GetDataRange().Contains(a.DataIndex());
}

DocRange ForwardDocRange(const DocRange& range) {
  // Two unequal anchors at one data index are neither forward nor collapsed, so such a range is
  // inverted as well.
  if (range.IsForward() || range.IsCollapsed()) return range;
  return range.Inverse();
}

bool IsSubDocRange(const DocRange& outer, const DocRange& inner) {
  if (outer.IsInvalid() || inner.IsInvalid()) return false;
  if (RevisionOf(outer.anchor.node) != RevisionOf(inner.anchor.node)) return false;
  const Int64Range o = outer.GetDataRange();
  const Int64Range i = inner.GetDataRange();
  // A collapsed inner range at the outer end still counts: {4, 4} lies in {1, 4}, although
  // Contains rejects an anchor at 4.
  return o.IsValid() && i.IsValid() && o.Contains(i);
}

std::vector<Int64Range> GetValidDataRanges(const std::vector<DocRange>& ranges) {
  std::vector<Int64Range> valid;
  for (const DocRange& range : ranges) {
    // Skipped ranges leave no gap, so indexes into the result need not match the input.
    if (!range.IsInvalid()) valid.push_back(range.GetDataRange());
  }
  return valid;
}

}  // namespace brevane::docs::core
