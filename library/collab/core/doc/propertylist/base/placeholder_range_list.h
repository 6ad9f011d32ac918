#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "collab/core/base/textpool/text_pool.h"
#include "collab/core/doc/propertylist/base/mark_matcher.h"
#include "collab/core/doc/propertylist/base/property_list.h"

namespace brevane::docs::core::doc::propertylist {

// A list of begin and end marks that nest. MarkMatcher has the searches.
template <typename T>
class PlaceholderRangeList : public PropertyList<T>, public MarkMatcher {
 public:
  using typename PropertyList<T>::Iterator;
  using PropertyList<T>::PropertyList;

  // See FindPairAround().
  Int64Range Range(int64_t position) const final { return FindPairAround(position); }

  // Takes in whole the pairs that the deletion cuts.
  Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const final {
    return WidenToCutStructures({start, start + length}, Range(start), Range(start + length),
                                [this](Int64Range pair) { return Range(pair.start); });
  }

 protected:
  // The role that `entry` has, or would have, with `value`.
  virtual MarkRole RoleWith(Iterator entry, const T& value) const = 0;

 private:
  const PositionTreeCore& marks() const final { return this->entries(); }
  MarkRole RoleOf(NodeId entry) const final {
    return RoleWith(this->At(entry), this->At(entry).value());
  }

  void AfterInsert(Iterator entry) final { ForgetFrom(entry.position()); }
  void BeforeRemove(Iterator entry) final { ForgetFrom(entry.position()); }
  void BeforeReplace(Iterator entry, const T& replacement) final {
    if (RoleWith(entry, replacement) != RoleOf(entry.id())) ForgetFrom(entry.position());
  }
};

// A PlaceholderRangeList whose marks are told apart by the characters that they stand on.
//
// Do not search it while it is out of step with its text, that is between the two halves of an
// insertion or a deletion: it remembers what it read.
template <typename T, char16_t kBeginMark, char16_t kEndMark>
class TextMarkList : public PlaceholderRangeList<T> {
 public:
  using typename PlaceholderRangeList<T>::Iterator;
  using PlaceholderRangeList<T>::PlaceholderRangeList;

  // Links the list to its document's text. Call it before any search, on a copy of the list too,
  // and again whenever characters were overwritten without the list being told.
  void set_text(std::shared_ptr<const TextPool> text) {
    text_ = std::move(text);
    this->ForgetAll();
  }

 private:
  MarkRole RoleWith(Iterator entry, const T& /*value*/) const final {
    const char16_t mark = text_ ? text_->CharAt(entry.position() - 1) : u'\0';
    if (mark == kBeginMark) return MarkRole::kBegin;
    return mark == kEndMark ? MarkRole::kEnd : MarkRole::kOther;
  }

  std::shared_ptr<const TextPool> text_;
};

}  // namespace brevane::docs::core::doc::propertylist
