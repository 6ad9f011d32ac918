#include "collab/core/doc/command/text_factory/delete_text.h"

#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

constexpr char16_t kParagraphReturn = PlaceHolder::kParagraphReturn;
constexpr char16_t kSectionBreak = PlaceHolder::kSectionBreak;
constexpr char16_t kCellBreak = PlaceHolder::kTableCellBreak;
constexpr char16_t kTableStart = PlaceHolder::kTableStart;
constexpr char16_t kTableEnd = PlaceHolder::kTableEnd;

using ModifyMutationList = std::vector<std::shared_ptr<ModifyPropertyMutation>>;

// The character that closes the first paragraph ending after `pos`, and whether it is a paragraph
// mark rather than another break.
std::pair<bool, int64_t> FindParagraphBreak(const Document& document, int64_t pos) {
  const auto paragraph = document.paragraphs().FindUpper(pos);
  if (!paragraph) return {false, 0};
  const int64_t mark = paragraph.position() - 1;
  return {document.CharAt(mark) == kParagraphReturn, mark};
}

struct Build {
  const Document& document;
  int64_t start;
  int64_t end;
  DeleteTextOrigin origin;
  std::vector<Int64Range> reserved;
  ModifyMutationList modify;

  void Reserve(int64_t from, int64_t to) { reserved.push_back({from, to}); }
  void ReserveOne(int64_t pos) { Reserve(pos, pos + 1); }
};

// The paragraph that the span's first paragraph mark closes: whether the mark stays, and whether
// the paragraph that takes in what follows it gets its properties.
void FindParagraphBreakRange(Build& build) {
  const Document& document = build.document;
  const int64_t start = build.start;
  const int64_t end = build.end;
  const auto [found, mark] = FindParagraphBreak(document, start);
  if (!found || mark < start || mark >= end) return;

  const auto story = document.stories().FindUpper(start);
  if (!story) return;
  const int64_t story_end = story.position();
  const auto previous = story.Predecessor();
  const int64_t story_start = previous ? previous.position() : 0;
  if (end > story_end) {
    // The span runs out of its story: none of it goes.
    build.Reserve(start, end);
    return;
  }
  if (end == story_end && start == story_start) {
    if (story_start == 0) build.Reserve(0, end);
    return;
  }
  const auto [found_after, after] = FindParagraphBreak(document, end);
  const bool reaches_next = found_after && after <= story_end;
  const auto [found_first, first] = FindParagraphBreak(document, story_start);
  const bool in_first = found_first && first >= start;
  if (in_first && !reaches_next) {
    build.ReserveOne(mark);
    if (start == story_start) {
      build.modify.push_back(std::make_shared<ModifyPropertyMutation>(
          mark + 1, propertylist::CleanAllPropertiesPPr()));
    }
    return;
  }
  if (!reaches_next && build.origin == DeleteTextOrigin::kDefault) {
    build.ReserveOne(mark);
    return;
  }
  const Int64Range paragraph = document.FindParagraphRange(mark);
  if (paragraph.start >= 0 && paragraph.start <= paragraph.end && paragraph.start == start) {
    const model::CTPPr* properties = document.paragraphs().Find(mark + 1);
    const bool empty_numbered = paragraph.end - paragraph.start == 1 && end - start == 1 &&
                                properties != nullptr && document.HasNumbering(*properties);
    // The whole paragraph goes, mark included.
    if (!empty_numbered) return;
  }
  const int64_t next = FindParagraphBreak(document, mark + 1).second;
  if (mark != start || next < end) {
    build.ReserveOne(mark);
    return;
  }
  // The mark goes, and the paragraph that takes in the rest takes its properties too. A document
  // from a file may lack the entries of the mark; then the mark stays.
  const model::CTPPr* paragraph_properties = document.paragraphs().Find(mark + 1);
  const model::CTRPrWml* mark_run = document.runs().Find(mark + 1);
  if (paragraph_properties == nullptr || mark_run == nullptr) {
    build.ReserveOne(mark);
    return;
  }
  build.modify.push_back(
      std::make_shared<ModifyPropertyMutation>(next + 1, propertylist::CleanAllPropertiesPPr()));
  build.modify.push_back(std::make_shared<ModifyPropertyMutation>(next + 1, *paragraph_properties));
  build.modify.push_back(std::make_shared<ModifyPropertyMutation>(
      next, next + 1, propertylist::CleanAllPropertiesRPr()));
  build.modify.push_back(std::make_shared<ModifyPropertyMutation>(next, next + 1, *mark_run));
}

// The document's final section break stays.
void ReserveLastSectionBreak(Build& build) {
  const auto main_story = build.document.stories().FindUpper(0);
  if (!main_story) return;
  const int64_t main_end = main_story.position();
  if (build.start > main_end) return;
  const auto section = build.document.sections().FindFloor(main_end);
  if (!section) return;
  const int64_t key = section.position();
  if (build.start < key && key <= build.end) build.ReserveOne(key - 1);
}

// Drops what a table stack holds down to the start of the innermost open table.
void PopUntilMeetTableStart(std::vector<std::pair<int64_t, char16_t>>& stack) {
  while (!stack.empty()) {
    const char16_t popped = stack.back().second;
    stack.pop_back();
    if (popped == kTableStart) return;
  }
}

// Keeps the structural characters of the span but those of the tables that lie in it whole.
void ReserveTableStructure(Build& build) {
  PlaceholderMap placeholders;
  FindPlaceholderInRange(build.document, build.document.table_rows(), build.start, build.end,
                         placeholders);
  FindPlaceholderInRange(build.document, build.document.table_cols(), build.start, build.end,
                         placeholders);
  FindPlaceholderInRange(build.document, build.document.tables(), build.start, build.end,
                         placeholders);
  ReserveLastParagraphInCell(build.document, build.start, build.end, placeholders);

  std::vector<std::pair<int64_t, char16_t>> stack;
  int depth = 0;
  for (const auto& [pos, unit] : placeholders) {
    if (unit == kTableStart) {
      stack.emplace_back(pos, unit);
      ++depth;
    } else if (unit == kTableEnd && depth > 0) {
      PopUntilMeetTableStart(stack);
      --depth;
    } else {
      stack.emplace_back(pos, unit);
    }
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const auto [pos, unit] = *it;
    build.ReserveOne(pos);
    // A table that stays keeps the paragraph in front of it.
    if (unit == kTableStart && pos >= 2 && build.document.CharAt(pos - 1) == kParagraphReturn) {
      build.ReserveOne(pos - 1);
    }
  }
}

}  // namespace

void ReserveLastParagraphInCell(const Document& document, int64_t start, int64_t end,
                                PlaceholderMap& placeholders) {
  if (end >= document.length()) return;
  for (auto cell = document.table_cols().FindUpper(start); cell; ++cell) {
    const int64_t cell_break = cell.position() - 1;
    if (cell_break > end) break;
    const auto found = placeholders.find(cell_break);
    if (found != placeholders.end() && found->second == kCellBreak &&
        document.paragraphs().Find(cell_break) != nullptr) {
      placeholders.try_emplace(cell_break - 1, kParagraphReturn);
    }
  }
  if (document.CharAt(end) == kCellBreak && document.CharAt(end - 1) == kParagraphReturn) {
    placeholders.try_emplace(end - 1, kParagraphReturn);
  }
}

std::unique_ptr<DocCommand> BuildDeleteTextCommand(const Document& document, int64_t start,
                                                   int64_t end, DeleteTextOrigin origin) {
  auto command = std::make_unique<DocCommand>(command::pb::DocDeleteText);
  if (start < 0 || start >= end) return command;
  end = std::min(end, document.length());
  // The mark before a section break stays unless its paragraph goes whole.
  if (0 < end && end < document.length() && document.CharAt(end) == kSectionBreak &&
      document.CharAt(end - 1) == kParagraphReturn &&
      document.paragraphs().Range(end - 1).start < start) {
    --end;
  }
  Build build{.document = document, .start = start, .end = end, .origin = origin};
  FindParagraphBreakRange(build);
  ReserveLastSectionBreak(build);
  ReserveTableStructure(build);

  MutationList& out = command->mutations();
  if (build.modify.empty() && build.reserved.empty()) {
    if (start < end) out.push_back(std::make_shared<DeleteTextMutation>(start, end));
    return command;
  }
  out.assign(build.modify.begin(), build.modify.end());
  int64_t cur = start;
  int64_t shift = 0;
  for (const Int64Range& kept : MergeRanges(build.reserved)) {
    if (kept.start > cur) {
      out.push_back(std::make_shared<DeleteTextMutation>(cur - shift, kept.start - shift));
      shift += kept.start - cur;
    }
    cur = std::max(cur, kept.end);
  }
  if (cur < end) out.push_back(std::make_shared<DeleteTextMutation>(cur - shift, end - shift));
  return command;
}

}  // namespace brevane::docs::core::doc
