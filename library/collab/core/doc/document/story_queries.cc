// The members of Document that find stories and sub-stories.

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {
namespace {

// The result of `find` for the list of the sub-stories of `type`.
template <typename Find>
Int64Range FindInSubstories(const Document& document, model::STStoryType type, Find find) {
  // The lists hold different message types, so `find` has to be generic. A type that has no
  // sub-stories ends in the default case with an invalid range.
  switch (type) {
    case model::STStoryType_headerContent:
      return find(document.header_contents());
    case model::STStoryType_footerContent:
      return find(document.footer_contents());
    case model::STStoryType_footnoteContent:
      return find(document.footnote_contents());
    case model::STStoryType_endnoteContent:
      return find(document.endnote_contents());
    case model::STStoryType_commentContent:
      return find(document.comment_contents());
    case model::STStoryType_textboxContent:
      return find(document.textbox_contents());
    default:
      return kInvalidInt64Range;
  }
}

// A story is keyed by its end, and it starts where the one before it ends. With the keys 10 and
// 25, the second story is {10, 25}. The first story of the type wins.
Int64Range FindStory(const Document& document, model::STStoryType type) {
  int64_t begin = 0;
  for (const auto& [key, story] : document.stories()) {
    if (story.story_type() == type) return {begin, key};
    begin = key;
  }
  // A missing story is empty at 0, not invalid. FindSubstoryKeys relies on this: no key lies
  // inside {0, 0}, so it finds nothing.
  return {0, 0};
}

template <typename List>
Int64Range FindSubstoryRange(const Document& document, const List& marks, int64_t pos) {
  // A mark at position p has the key p + 1, so the first key above `pos` belongs to the mark at
  // `pos` or the next one behind it.
  const auto mark = marks.FindUpper(pos);
  if (!mark) return kInvalidInt64Range;
  // The marks that commands make, unlike imported ones, do not say which end they are.
  const bool is_begin = mark.value().is_begin().value() ||
                        document.CharAt(mark.position() - 1) == PlaceHolder::kSubStoryBegin;
  // Begin and end marks alternate in the list, so the partner is the neighbour. With the begin
  // mark at 4 and the end mark at 9, the keys are 5 and 10 and the result is {4, 10}, both marks
  // included.
  const auto begin = is_begin ? mark : mark.Predecessor();
  const auto end = is_begin ? mark.Successor() : mark;
  return begin && end ? Int64Range{begin.position() - 1, end.position()} : kInvalidInt64Range;
}

// The keys of the two marks. Only the end mark need carry the id.
Int64Range FindSubstoryKeys(const Document& document, model::STStoryType type,
                            std::string_view id) {
  // The story bounds the search, so a mark with the same id elsewhere is passed over.
  const Int64Range story = FindStory(document, type);
  return FindInSubstories(document, type, [&](const auto& marks) -> Int64Range {
    for (const auto& mark : marks.FindAllById({id})) {
      const int64_t key = mark.position();
      if (key <= story.start || key >= story.end) continue;
      if (document.CharAt(key - 1) != PlaceHolder::kSubStoryEnd) continue;
      const auto begin = mark.Predecessor();
      // If the end mark has no predecessor, the start is -1 but the end is still given.
      return {begin ? begin.position() : -1, key};
    }
    return kInvalidInt64Range;
  });
}

}  // namespace

// A missing story gives 0 here and in FindStoryEndPos.
int64_t Document::FindStoryBeginPos(model::STStoryType type) const {
  return FindStory(*this, type).start;
}

int64_t Document::FindStoryEndPos(model::STStoryType type) const {
  return FindStory(*this, type).end;
}

// STStoryType_PBDEFAULT accepts the story at `pos` whatever its type; another value must match it.
// The type found, not the one asked for, then picks the list of marks.
Int64Range Document::FindSubstoryRangeByPos(int64_t pos, model::STStoryType type) const {
  const auto story = stories().FindUpper(pos);
  if (pos < 0 || !story) return kInvalidInt64Range;
  const model::STStoryType found = story.value().story_type();
  if (type != model::STStoryType_PBDEFAULT && type != found) return kInvalidInt64Range;
  return FindInSubstories(*this, found,
                          [&](const auto& marks) { return FindSubstoryRange(*this, marks, pos); });
}

// Gives a key, so the position behind the begin mark: 5 for a mark at 4, where
// FindSubstoryRangeByPos starts at 4.
int64_t Document::FindSubstoryBeginPos(model::STStoryType type, std::string_view id) const {
  return FindSubstoryKeys(*this, type, id).start;
}

int64_t Document::FindSubstoryEndPos(model::STStoryType type, std::string_view id) const {
  return FindSubstoryKeys(*this, type, id).end;
}

}  // namespace brevane::docs::core::doc
