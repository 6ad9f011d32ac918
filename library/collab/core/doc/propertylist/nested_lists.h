// The lists of fields, content controls and math, whose structures nest.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/base/placeholder_range_list.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// One entry on each field begin, separator and end. It needs set_text().
class Field final
    : public TextMarkList<model::CTFldChar, PlaceHolder::kFieldBegin, PlaceHolder::kFieldEnd> {
 public:
  Field() : TextMarkList({.reports = ListPolicy::Reports::kLastMark}) {}

  int64_t FindFieldStart(int64_t position) const { return FindBegin(position); }
  int64_t FindFieldEnd(int64_t position) const { return FindEnd(position); }
};

// One entry on the begin and one on the end of each content control. The values say which is which.
class Sdt final : public PlaceholderRangeList<model::EGSdtPr> {
 public:
  Sdt() : PlaceholderRangeList({.reports = ListPolicy::Reports::kOwnMark}) {}

  static bool IsBegin(const model::EGSdtPr& mark) { return mark.is_begin().value(); }
  static bool IsEnd(const model::EGSdtPr& mark) { return !IsBegin(mark); }

 private:
  MarkRole RoleWith(Iterator /*entry*/, const model::EGSdtPr& mark) const override {
    return IsBegin(mark) ? MarkRole::kBegin : MarkRole::kEnd;
  }
};

// One entry on the begin of each math object and one on the end of each of its arguments; the last
// of those closes the object. All carry the object's `nesting_level`, which counts from 1.
class Math final : public PropertyList<model::CTOMathPr> {
 public:
  Math() : PropertyList({.reports = ListPolicy::Reports::kOwnMark}) {}

  // The innermost object around `position`, from its begin mark to behind its last mark. The begin
  // mark itself lies in the enclosing object. Either end is -1 where the entries do not pair up.
  // Linear in the entries of that object.
  Int64Range Range(int64_t position) const override;

  // The two ends of the object of `level` around `position`, or -1.
  int64_t FindBegin(int64_t position, int64_t level) const;
  int64_t FindEnd(int64_t position, int64_t level) const;

  // Takes in whole the objects that lose their begin or their end.
  Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const override;

  void GetAllUserIds(std::set<std::string>& user_ids) const override;
};

}  // namespace brevane::docs::core::doc::propertylist
