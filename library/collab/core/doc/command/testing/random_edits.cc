#include "collab/core/doc/command/testing/random_edits.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::testing {
namespace {

// Keeps track of the length and the paragraph marks of the text as the command changes it, so
// that each mutation fits the text that the ones before it leave.
struct Shadow {
  std::u16string text;

  bool IsBoundary(int64_t index) const {
    if (index <= 0 || index >= std::ssize(text)) return true;
    return !(text[index - 1] >= 0xD800 && text[index - 1] < 0xDC00);
  }

  // Whether deleting [start, end) would leave a structure without a mark that it needs, which the
  // executor refuses: a mark of a table without the whole table, a mark of a field, a content
  // control, a math object, a sub-story, a section or a story, or the paragraph mark that a table,
  // a cell, a sub-story or a section needs before it. Whole rows, cells and the other structures
  // may go too, but no random span is asked to find them.
  bool CutsAStructure(int64_t start, int64_t end) const {
    int depth = 0;
    for (int64_t i = start; i < end; ++i) {
      switch (text[i]) {
        case PlaceHolder::kTableStart:
          ++depth;
          break;
        case PlaceHolder::kTableEnd:
          if (--depth < 0) return true;
          break;
        case PlaceHolder::kTableRowBreak:
        case PlaceHolder::kTableCellBreak:
          if (depth == 0) return true;
          break;
        case PlaceHolder::kFieldBegin:
        case PlaceHolder::kFieldSeparate:
        case PlaceHolder::kFieldEnd:
        case PlaceHolder::kSdtStart:
        case PlaceHolder::kSdtEnd:
        case PlaceHolder::kMathStart:
        case PlaceHolder::kMathEnd:
        case PlaceHolder::kSubStoryBegin:
        case PlaceHolder::kSubStoryEnd:
        case PlaceHolder::kSectionBreak:
        case PlaceHolder::kStoryBreak:
          return true;
        default:
          break;
      }
    }
    if (depth != 0) return true;
    const char16_t behind = end < std::ssize(text) ? text[end] : u'\0';
    const bool needs_paragraph =
        behind == PlaceHolder::kTableStart || behind == PlaceHolder::kTableCellBreak ||
        behind == PlaceHolder::kSubStoryEnd || behind == PlaceHolder::kSectionBreak;
    return needs_paragraph && start < end && text[end - 1] == PlaceHolder::kParagraphReturn &&
           (start == 0 || text[start - 1] != PlaceHolder::kParagraphReturn);
  }
};

}  // namespace

std::u16string RandomEditor::Text() {
  static constexpr std::u16string_view kPieces[] = {u"a",      u"bc",         u"\r",
                                                    u"\u00e9", u"\U0001F600", u"xyz"};
  std::u16string text;
  for (int64_t n = 1 + Below(3); n > 0; --n) text += kPieces[Below(std::size(kPieces))];
  return text;
}

std::shared_ptr<DocCommand> RandomEditor::Next(const Document& document, int count) {
  auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
  Shadow shadow{document.FullText()};
  const auto boundary = [&](int64_t bound) {
    int64_t index = Below(bound + 1);
    while (!shadow.IsBoundary(index)) --index;
    return index;
  };
  const auto span = [&] {
    const int64_t one = boundary(std::ssize(shadow.text));
    const int64_t other = boundary(std::ssize(shadow.text));
    return std::pair<int64_t, int64_t>(std::min(one, other), std::max(one, other));
  };
  for (int made = 0; made < count;) {
    const int64_t length = std::ssize(shadow.text);
    // A new paragraph entry (6) is the one change whose undo cannot take it away again.
    int64_t kind = Below(kinds_ == EditKinds::kReversible ? 7 : 8);
    if (kinds_ == EditKinds::kReversible && kind == 6) kind = 7;
    switch (kind) {
      case 0:
      case 1: {
        const int64_t at = boundary(length);
        std::u16string text = Text();
        shadow.text.insert(at, text);
        const int64_t end = at + std::ssize(text);
        command->AddMutation<InsertTextMutation>(std::move(text), at);
        // As an editor gives typed text the properties of its place: text behind the last run
        // has none, which no mutation can take away again.
        command->AddMutation<ModifyPropertyMutation>(at, end, model::CTRPrWml());
        break;
      }
      case 2: {
        const auto [start, end] = span();
        if (start == end || shadow.CutsAStructure(start, end)) continue;
        shadow.text.erase(start, end - start);
        command->AddMutation<DeleteTextMutation>(start, end);
        break;
      }
      case 3: {
        const auto [start, end] = span();
        if (start == end) continue;
        model::CTRPrWml run;
        if (Below(2) == 0) {
          run.mutable_b()->mutable_val()->set_value(Below(2) == 0);
        } else {
          run.mutable_i()->mutable_val()->set_value(true);
        }
        command->AddMutation<ModifyPropertyMutation>(
            start, end, std::move(run), Below(3) == 0 ? mutation::pb::insert : mutation::pb::merge);
        break;
      }
      case 4: {
        const auto [start, end] = span();
        model::CTBookmark bookmark;
        bookmark.mutable_id()->set_value(id_prefix_ + "b" + std::to_string(next_id_++));
        command->AddMutation<InsertRangeMutation>(start, end, std::move(bookmark));
        break;
      }
      case 5: {
        const auto [start, end] = span();
        model::CTMarkupRange comment;
        bool insert = true;
        if (kinds_ == EditKinds::kConcurrent) {
          // An insertion never names an id that is there already, and a deletion one made before.
          insert = next_id_ == 0 || Below(2) == 0;
          comment.mutable_id()->set_value(id_prefix_ + "c" +
                                          std::to_string(insert ? next_id_++ : Below(next_id_)));
        } else {
          // Only a new id, inserted, has an exact undo: a deletion's undo puts back what it
          // carries.
          const bool reversible = kinds_ == EditKinds::kReversible;
          comment.mutable_id()->set_value(
              id_prefix_ + "c" + std::to_string(reversible ? next_id_++ : Below(next_id_ + 1)));
          insert = reversible || Below(2) == 0;
        }
        if (insert) {
          command->AddMutation<InsertRangeMutation>(start, end, std::move(comment));
        } else {
          command->AddMutation<DeleteRangeMutation>(start, end, std::move(comment));
        }
        break;
      }
      case 6: {
        const size_t mark = shadow.text.find(u'\r', Below(length));
        if (mark == std::u16string::npos) continue;
        model::CTPPr paragraph;
        paragraph.mutable_keep_next()->mutable_val()->set_value(Below(2) == 0);
        command->AddMutation<ModifyPropertyMutation>(static_cast<int64_t>(mark) + 1,
                                                     std::move(paragraph));
        break;
      }
      default: {
        model::CTStyles styles;
        model::CTStyleWml& style = (*styles.mutable_style())["s" + std::to_string(Below(4))];
        style.mutable_name()->mutable_val()->set_value(std::to_string(next_id_++));
        command->AddMutation<ModifySettingMutation>(std::move(styles));
        break;
      }
    }
    ++made;
  }
  return command;
}

}  // namespace brevane::docs::core::doc::testing
