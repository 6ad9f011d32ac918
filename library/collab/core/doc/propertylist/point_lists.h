// The lists whose entries stand on single characters, or close a span of the text.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/propertylist/base/indexed_list.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/core/doc/propertylist/base/substory_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// Widens a range that is about to be reported. An empty hook leaves it as it is.
using RangeHook = std::function<Int64Range(Int64Range)>;

// One entry on each paragraph mark, and a placeholder value on the marks of sections, stories,
// sub-stories, tables, rows and cells.
class Paragraph final : public PropertyList<model::CTPPr> {
 public:
  Paragraph() : PropertyList({.placeholders = ListPolicy::Placeholders::kFrozen}) {}

  using PropertyList::Delete;
  using PropertyList::Modify;

  // The same, with the split or joined paragraphs that they report passed through `hook`. The
  // document widens them with GetImpactedRange() of its field list.
  ModifyResult Modify(int64_t key, const model::CTPPr& change, const RangeHook& hook);
  ModifyResult Modify(int64_t key, model::CTPPr&& change, const RangeHook& hook);
  DocChangeDiffRef Delete(int64_t start, int64_t length, const RangeHook& hook);

  void GetAllUserIds(std::set<std::string>& user_ids) const override;
};

class Section final : public PropertyList<model::CTSectPr> {
 public:
  void GetAllUserIds(std::set<std::string>& user_ids) const override;
};

// One entry on the last character of each story.
class Story final : public PropertyList<model::CTStoryPr> {
 public:
  Story() : PropertyList({.reports = ListPolicy::Reports::kSilent}) {}
};

// The comment references. FindAllById({id}) finds those of one comment.
class Comment final : public IndexedList<model::CTMarkup> {
 public:
  Comment() : IndexedList({.reports = ListPolicy::Reports::kLastMark}) {}

 private:
  std::vector<EntryId> IdsOf(const model::CTMarkup& reference) const override;
};

class CommentContent final : public SubstoryList<model::CTCommentStoryPr> {
 public:
  CommentContent() : SubstoryList({.reports = ListPolicy::Reports::kSilent}) {}

  // The marks whose `ref_id` names the comment `id`, in key order. An absent one reads as empty.
  std::vector<Iterator> FindAllByRefId(std::string_view id) const {
    return FindAllById({id, kRefIdSpace});
  }

 private:
  static constexpr uint8_t kRefIdSpace = 1;

  std::vector<EntryId> IdsOf(const model::CTCommentStoryPr& mark) const override;
};

using Picture = PropertyList<model::CTPictureWml>;
using FtnEdnRef = PropertyList<model::CTFtnEdnRef>;
using FootnoteContent = SubstoryList<model::CTFtnStoryPr>;
using EndnoteContent = SubstoryList<model::CTEdnStoryPr>;
using HeaderContent = SubstoryPlaceholder<model::CTHdrStoryPr>;
using FooterContent = SubstoryPlaceholder<model::CTFtrStoryPr>;
using TextboxContent = SubstoryPlaceholder<model::CTTextBoxStoryPr>;

}  // namespace brevane::docs::core::doc::propertylist
