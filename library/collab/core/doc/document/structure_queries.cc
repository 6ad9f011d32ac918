// The members of Document that find fields, content controls, math, paragraphs and ranges.

#include <unordered_set>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {
namespace {

// The ids of the ranges that end at or after `first_end`, unless they start in [limit, ...) and not
// before `from`.
template <typename T>
std::set<std::string> FindRangeIds(const propertylist::RangeList<T>& ranges, int64_t from,
                                   int64_t first_end, int64_t limit) {
  // The walk begins at `from`, so a range that starts earlier shows only its end point and is
  // taken by that. The views in `too_late` point into the list, which must not change meanwhile.
  std::set<std::string> ids;
  std::unordered_set<std::string_view> too_late;
  for (auto entry = ranges.FindCeiling(from); entry; ++entry) {
    const int64_t position = entry.position();
    for (const propertylist::PointNode<T>& point : entry.value().points) {
      if (!point.value->has_id()) continue;
      if (point.type == propertylist::PointType::kStart) {
        // Remembered until the end point comes up, since an end point alone does not tell where
        // its range began.
        if (position >= limit) too_late.insert(point.id());
      } else if (position >= first_end && !too_late.contains(point.id())) {
        ids.emplace(point.id());
      }
    }
  }
  return ids;
}

bool IsBegin(const model::CTOMathPr& mark) { return mark.is_begin().value(); }
int32_t LevelOf(const model::CTOMathPr& mark) { return mark.nesting_level().value(); }

}  // namespace

// Pairs are looked up only while the fields balance; otherwise a position would be matched with
// the wrong partner.
Int64Range Document::FindFieldRange(int64_t pos) const {
  if (pos < 0 || pos >= length() || !fields().IsBalanced()) return kInvalidInt64Range;
  return fields().FindPairHolding(pos);
}

Int64Range Document::FindSdtRange(int64_t pos) const {
  return pos < 0 || pos >= length() ? kInvalidInt64Range : sdts().FindPairHolding(pos);
}

// On a start mark the list is asked for pos + 1, which is the key of that very mark.
Int64Range Document::FindMathRange(int64_t pos) const {
  return mathes().Range(CharAt(pos) == PlaceHolder::kMathStart ? pos + 1 : pos);
}

// An argument lies between two neighbouring marks of one level, with nested math skipped on both
// sides.
Int64Range Document::FindMathArgRange(int64_t pos) const {
  auto closing = mathes().FindUpper(pos);
  if (pos < 0 || !closing) return kInvalidInt64Range;
  int32_t level = LevelOf(closing.value());
  if (IsBegin(closing.value())) {
    // A begin mark of level 1 ahead means that `pos` stands in front of a formula, not in one.
    if (level < 2) return kInvalidInt64Range;
    // The mark ahead opens nested math, so the argument is one level further out. If it has level
    // 2, the search goes on to the next mark of level 1 that is not a begin mark.
    --level;
    while (closing && (IsBegin(closing.value()) || LevelOf(closing.value()) != level)) ++closing;
  }
  auto opening = mathes().FindFloor(pos);
  while (opening && LevelOf(opening.value()) != level) --opening;
  if (!closing || !opening || opening == mathes().begin()) return kInvalidInt64Range;
  // Both bounds are keys: the range starts behind the opening mark and takes in the closing one.
  return {opening.position(), closing.position()};
}

Int64Range Document::FindParagraphRange(int64_t pos) const {
  // The span of the paragraph entry and the entry itself, from one descent of the tree.
  if (pos < 0) return kInvalidInt64Range;
  const PositionTreeCore::Around around = paragraphs().entries().FindAround(pos);
  if (around.upper.id == kNilNode) return kInvalidInt64Range;
  // A placeholder entry is no paragraph. Otherwise the span runs from the end of the entry before
  // to this one's, and the other overload trims it.
  return paragraphs().At(around.upper.id).value().is_placeholder()
             ? kInvalidInt64Range
             : FindParagraphRange(Int64Range{around.floor.position, around.upper.position});
}

// Moves the start behind the start marks of controls that enclose paragraphs. For "[x|" that turns
// {0, 3} into {1, 3}. The mark of a run control is part of the paragraph's content, so the
// trimming stops there and {0, 3} stays.
Int64Range Document::FindParagraphRange(Int64Range range) const {
  for (; CharAt(range.start) == PlaceHolder::kSdtStart; ++range.start) {
    const model::EGSdtPr* mark = sdts().Find(range.start + 1);
    if (mark != nullptr && mark->type().val() == model::STSdtType_run) break;
  }
  return range;
}

// A comment range that ends exactly at range.start counts, while one that starts at range.end does
// not. The keys of the references are turned into positions of their characters by the -1.
std::set<int64_t> Document::FindCommentReferenceIdPos(Int64Range range) const {
  std::set<int64_t> positions;
  for (const std::string& id :
       FindRangeIds(comment_ranges(), range.start, range.start, range.end)) {
    for (const auto& reference : comments().FindAllById({id})) {
      positions.insert(reference.position() - 1);
    }
  }
  return positions;
}

// For pos 3 and length 4, a range must end at 4 or later and start at 7 or earlier. One that only
// touches the end of the span thus counts, one that ends at its start does not.
std::set<std::string> Document::FindPermissionRangeIds(int64_t pos, int64_t length) const {
  return FindRangeIds(permission_ranges(), pos, pos + 1, pos + length + 1);
}

// The ids come in the order of their first points. Start and end point carry the same id, so
// `seen` drops the second.
std::vector<std::string> Document::AllPermissionRangeIds() const {
  std::vector<std::string> ids;
  std::unordered_set<std::string_view> seen;
  for (const auto& [position, entry] : permission_ranges()) {
    for (const auto& point : entry.points) {
      if (point.value->has_id() && seen.insert(point.id()).second) ids.emplace_back(point.id());
    }
  }
  return ids;
}

}  // namespace brevane::docs::core::doc
