// The validators of tables, cells and the layout of the stories.

#include <array>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/validate/validators.h"
#include "collab/core/doc/wrapper/nodes/table_nodes.h"

namespace brevane::docs::core::doc {
namespace {

using PH = PlaceHolder;
using Op = UnsupportedOperation;

bool IsValid(Int64Range range) { return range.start >= 0 && range.end >= range.start; }

// The order in which the text holds the stories.
constexpr std::array<model::STStoryType, 7> kStoryTypes = {
    model::STStoryType_mainDocument,   model::STStoryType_headerContent,
    model::STStoryType_footerContent,  model::STStoryType_footnoteContent,
    model::STStoryType_endnoteContent, model::STStoryType_commentContent,
    model::STStoryType_textboxContent,
};

// Whether a header or footer story between the break at `b` and its own end `k` holds a
// sub-story with more than its two marks.
template <typename List>
bool HasSubStoryContent(const List& list, int64_t b, int64_t k) {
  // Each round measures from s + 1 to the successor's position z. With b 100, k 120 and z 103 the
  // distance is 2, room for the marks alone, so s moves on to 103; a next z of 110 gives 110 - 104
  // = 6 and the answer is true. A b of 0 never enters the loop.
  int64_t s = b;
  while (0 < s && s < k - 2) {
    const auto first = list.FindUpper(s);
    if (!first) return false;
    const auto next = first.Successor();
    if (!next) return false;
    const int64_t z = next.position();
    // The list also holds entries past this story, so a successor at or beyond k must not be
    // measured.
    if (z >= k) return false;
    if (z - (s + 1) > 2) return true;
    if (z >= k - 2 || z < 1) return false;
    s = z;
  }
  return false;
}

}  // namespace

// ---- Tables ----

void TableValidator::ResetAndPreloadData() {
  tbl_ = document().tables().Find(position() + 1);
  table_range_ = document().FindTableRange(position());
}

void TableValidator::ValidateStructure() {
  if (!IsValid(table_range_)) {
    SetInvalidDataError(TableValidateErrorCode::kNoRange,
                        Format("TableValidator cannot find table range. {}", position()));
  }
}

void TableValidator::ValidateProperty() {
  const int64_t p = position();
  if (!tbl_) {
    SetInvalidDataError(TableValidateErrorCode::kNoProperty,
                        Format("TableValidator cannot find table pr. {}", p));
    return;
  }
  // The row and cell lists are searched under the table's own key, p + 1. Finding nothing there is
  // fine, but an entry that is found must be marked as a placeholder.
  const model::CTTrPr* row = document().table_rows().Find(p + 1);
  if (row && !row->is_placeholder()) {
    SetInvalidDataError(TableValidateErrorCode::kUnmarkedRow,
                        Format("TableValidator table pr in row is not placeholder. {}", p));
    return;
  }
  const model::CTTcPr* cell = document().table_cols().Find(p + 1);
  if (cell && !cell->is_placeholder()) {
    SetInvalidDataError(TableValidateErrorCode::kUnmarkedCell,
                        Format("TableValidator table pr in cell is not placeholder. {}", p));
  }
}

// The checks run from sub-story to field to enclosing table, and the first failure ends the
// method, so one table gives at most one error here.
void TableValidator::ValidateFeature() {
  const int64_t p = position();
  if (context().IsForbidden(Op::kInsertTableIntoSubstory)) {
    const Int64Range story = document().FindSubstoryRangeByPos(p, model::STStoryType_PBDEFAULT);
    if (IsValid(story)) {
      RejectFeature(Op::kInsertTableIntoSubstory,
                    Format("TableValidator table is in substory [{},{}), but FeatureSet forbid "
                           "this. {}",
                           story.start, story.end, p));
      return;
    }
  }
  if (context().IsForbidden(Op::kInsertTableIntoField)) {
    const Int64Range field = document().FindFieldRange(p);
    if (IsValid(field)) {
      RejectFeature(Op::kInsertTableIntoField,
                    Format("TableValidator table is in field [{},{}), but FeatureSet forbid "
                           "this. {}",
                           field.start, field.end, p));
      return;
    }
  }
  // The parent is fetched whether or not nested tables are forbidden, so a table without one is
  // reported as invalid data under any feature set. The check also guards the dereference below.
  const NodeRef parent = TableNode(context().document_ref(), table_range_).GetParent();
  if (!parent) {
    SetInvalidDataError(TableValidateErrorCode::kNoParent,
                        Format("TableValidator cannot find table's parent. [{}.{})",
                               table_range_.start, table_range_.end));
    return;
  }
  // Only the direct parent counts: a table is nested if that parent is a cell.
  if (context().IsForbidden(Op::kInsertTableIntoTable) &&
      parent->GetType() == DocNodeType::kTableCell) {
    RejectFeature(Op::kInsertTableIntoTable,
                  Format("TableValidator table is in table, but FeatureSet forbid this. {}", p));
  }
}

// ---- Cells ----

void TableCellValidator::ResetAndPreloadData() {
  tc_pr_ = document().table_cols().Find(position() + 1);
  cell_range_ = document().FindCellRange(position());
}

void TableCellValidator::ValidateStructure() {
  if (!IsValid(cell_range_)) {
    SetInvalidDataError(TableCellValidateErrorCode::kNoRange,
                        Format("TableCellValidator cannot find cell range. {} {},{}", position(),
                               cell_range_.start, cell_range_.end));
  }
}

void TableCellValidator::ValidateProperty() {
  const int64_t p = position();
  if (!tc_pr_) {
    SetInvalidDataError(TableCellValidateErrorCode::kNoProperty,
                        Format("TableCellValidator cannot find tcpr. {}", p));
    return;
  }
  // A cell of a single character, such as [20, 21), is accepted only if it takes part in a
  // vertical merge.
  if (cell_range_.end - cell_range_.start == 1 && !tc_pr_->has_v_merge()) {
    SetInvalidDataError(TableCellValidateErrorCode::kEmptyNotMerged,
                        Format("TableCellValidator cell range is 1,but is not vmerge. {}", p));
  }
}

// ---- Stories ----

void SubStoryValidator::ResetAndPreloadData() { ph_ = document().CharAt(position()); }

void SubStoryValidator::ValidateStructure() {
  const int64_t p = position();
  const Document& doc = document();
  const auto first = doc.stories().begin();
  // A story's position is one past its break, so with a first story at 50 the break is at 49 and
  // marks at 0 to 49 are refused. Without any stories the bound is 0 and this test lets everything
  // through.
  const int64_t main_end = first ? first.position() : 0;
  if (p < main_end) {
    SetInvalidDataError(SubStoryValidateErrorCode::kInMainStory,
                        Format("SubStoryValidator cannot find insert substorybegin/substoryend "
                               "before main story {}. {}, {}",
                               main_end - 1, p, ph_));
    return;
  }
  // Keeps both neighbours inside the text for the reads below: p - 1 is at least 1 and p + 1 is at
  // most length - 1.
  if (p < 2 || p >= doc.length() - 1) {
    SetInvalidDataError(
        SubStoryValidateErrorCode::kBadPosition,
        Format("SubStoryValidator substorybegin/substoryend position is invalid  {:x},  index {}",
               static_cast<int>(ph_), p));
    return;
  }
  // Sub-stories must stand back to back: a begin mark may follow only the end of the previous
  // sub-story or a story break. The return keeps a begin mark out of the end mark check.
  if (ph_ == PH::kSubStoryBegin) {
    const char16_t before = doc.CharAt(p - 1);
    if (before != PH::kSubStoryEnd && before != PH::kStoryBreak) {
      SetInvalidDataError(
          SubStoryValidateErrorCode::kBadNeighbour,
          Format("SubStoryValidator substory begin before is invalid index {}. begin {:x}", p,
                 static_cast<int>(before)));
    }
    return;
  }
  // Any character other than a begin mark is checked as an end mark, the mirror case: a begin mark
  // or a story break must come next.
  const char16_t after = doc.CharAt(p + 1);
  if (after != PH::kSubStoryBegin && after != PH::kStoryBreak) {
    SetInvalidDataError(SubStoryValidateErrorCode::kBadNeighbour,
                        Format("SubStoryValidator substory end next is invalid index {}. next {:x}",
                               p, static_cast<int>(after)));
  }
}

// The result concerns the document as a whole and not this mark, so the work is shared through the
// context.
void SubStoryValidator::ValidateFeature() { ValidateSubStoryIntegrity(context()); }

// Walks all stories once, checking their count, order and breaks along with the bans on text
// boxes, headers and footers. The first problem ends the walk. The flag in the context is set only
// after the last story has passed, and later calls then return at once.
void SubStoryValidator::ValidateSubStoryIntegrity(ValidatorContext& context) {
  if (context.substory_integrity_checked()) return;
  const Document& doc = context.document();
  const auto integrity = [&](SubStoryValidateErrorCode code, std::string message) {
    context.SetInvalidDataError(MakeError(code, message), DocsValidatePropertyBase::kSubstory);
  };
  const auto& stories = doc.stories();
  // An exact count is required first, so that the walk can pair each story with the entry of
  // kStoryTypes at the same index.
  if (stories.size() != kStoryTypes.size()) {
    integrity(SubStoryValidateErrorCode::kStoryCount,
              Format("StoryBreakValidator need {} storyBreak, but got {}", kStoryTypes.size(),
                     stories.size()));
    return;
  }
  int64_t b = 0;
  size_t i = 0;
  for (auto story = stories.begin(); story; ++story) {
    const int64_t k = story.position();
    if (story.value().story_type() != kStoryTypes[i]) {
      integrity(SubStoryValidateErrorCode::kStoryOrder,
                Format("StoryBreakValidator cannot find storybreak {}",
                       static_cast<int32_t>(kStoryTypes[i])));
      return;
    }
    // The story list and the text have to agree: a story at position 50 needs its break character
    // at 49.
    if (doc.CharAt(k - 1) != PH::kStoryBreak) {
      integrity(SubStoryValidateErrorCode::kNoStoryBreak,
                Format("StoryBreakValidator cannot find story break ph at {}, text {}", k - 1,
                       GetRelatedText(k - 1, doc)));
      return;
    }
    if (context.IsForbidden(Op::kInsertCommonTextBox)) {
      const model::CTTextBoxStoryPr* box = doc.textbox_contents().Find(k);
      // Code blocks, boxes with a language and light blocks are exempt from this ban; one of the
      // three is enough. A story without a text box entry at k passes as well.
      if (box && !box->is_code_block().value() && !box->has_language() &&
          !box->is_light_block().value()) {
        kValidateLogger.E("Unsupported Feature {}", DescribeFeature(Op::kInsertCommonTextBox));
        ReportUnsupportedEvent(Op::kInsertCommonTextBox);
        context.SetUnsupportedDataError(
            Format("Unsupported Non CodeBlock or light block TextBox: {}", k - 1));
        return;
      }
    }
    const model::STStoryType type = story.value().story_type();
    // The ban is on content, not on the story itself: a header story whose sub-stories hold only
    // their marks is still accepted. Footers are treated the same way below.
    if (type == model::STStoryType_headerContent && context.IsForbidden(Op::kInsertHeader) &&
        HasSubStoryContent(doc.header_contents(), b, k)) {
      kValidateLogger.E("Unsupported Header Content {}, {}", b, k - 1);
      ReportUnsupportedEvent(Op::kInsertHeader);
      context.SetUnsupportedDataError("Unsupported Header Content");
      return;
    }
    if (type == model::STStoryType_footerContent && context.IsForbidden(Op::kInsertFooter) &&
        HasSubStoryContent(doc.footer_contents(), b, k)) {
      kValidateLogger.E("Unsupported Footer Content {}, {}", b, k - 1);
      ReportUnsupportedEvent(Op::kInsertFooter);
      context.SetUnsupportedDataError("Unsupported Footer Content");
      return;
    }
    // The next story is searched from this one's break, so b must move only after the header and
    // footer checks have used the old value.
    b = k - 1;
    // Counting up before the comparison keeps i below the table size whenever the loop goes round
    // again, so kStoryTypes[i] stays in range.
    if (++i == kStoryTypes.size()) {
      context.set_substory_integrity_checked();
      return;
    }
  }
  // Reached only if the iteration ends before every expected type was seen; i then names the first
  // one still outstanding.
  integrity(SubStoryValidateErrorCode::kStoryOrder,
            Format("StoryBreakValidator cannot find storybreak {}",
                   static_cast<int32_t>(kStoryTypes[i])));
}

}  // namespace brevane::docs::core::doc
