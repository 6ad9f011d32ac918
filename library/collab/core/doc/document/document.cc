// The life cycle of a Document, its switches and the edits of its text.

#include "collab/core/doc/document/document.h"

#include <algorithm>
#include <limits>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::doc {
namespace {

using propertylist::ListBase;

// Mutations carry positions in 32 bits.
constexpr int64_t kMaxTextLength = std::numeric_limits<int32_t>::max();

}  // namespace

Document::Document() { LinkLists(); }

Document::~Document() = default;

// The member initialisers have already made a text pool and lists of its own, which the assignment
// then fills.
Document::Document(const Document& other) : Docs(other) { *this = other; }

Document& Document::operator=(const Document& other) {
  if (this == &other) return *this;
  Docs::operator=(other);
  *text_pool_ = *other.text_pool_;
  temp_tree_ = other.temp_tree_;
  local_revision_ = other.local_revision_;
// Assigns into the existing lists rather than swapping the pointers, so references that callers
// hold stay good.
#define BREVANE_ROW(kind, name, List) name() = other.name();
  BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
#undef BREVANE_ROW
#define BREVANE_ROW(name, Message) name##_ = other.name##_;
  BREVANE_DOCUMENT_SETTINGS(BREVANE_ROW)
#undef BREVANE_ROW
  default_style_ = other.default_style_;
  // Whatever links the assigned lists carry, they must end at this document's own text and tables.
  // This also drops the row and cell breaks remembered from the old content.
  LinkLists();
  return *this;
}

void Document::LinkLists() {
  fields().set_text(text_pool_);
  tables().set_text(text_pool_);
  table_rows().set_tables(tables_);
  table_cols().set_tables(tables_);
  table_cols().set_table_rows(table_rows_);
  ResetRangesCache();
}

std::shared_ptr<Docs> Document::Clone() const { return std::make_shared<Document>(*this); }

DocsType Document::type() const { return DocsType::kWord; }

void Document::Clear() {
  if (length() == 0) return;
  // Each list is erased up to its own last entry: one at position 9 means erasing the 10 positions
  // from 0 to 9.
  ForEachList([](ListKind, auto& list) { list.EraseSpace(0, list.last().position() + 1); });
#define BREVANE_ROW(name, Message) name##_ = {};
  BREVANE_DOCUMENT_SETTINGS(BREVANE_ROW)
#undef BREVANE_ROW
  temp_tree_ = {};
  ResetText({});
}

void Document::GetAllUserIds(std::set<std::string>& user_ids) const {
  ForEachList([&](ListKind, const ListBase& list) { list.GetAllUserIds(user_ids); });
}

void Document::EnableDiff() {
  ForEachList([](ListKind, ListBase& list) { list.set_diff_enabled(true); });
}

void Document::DisableDiff() {
  ForEachList([](ListKind, ListBase& list) { list.set_diff_enabled(false); });
}

void Document::EnableRebuildMode() {
  ForEachList([](ListKind, ListBase& list) { list.set_rebuild_mode(true); });
}

void Document::DisableRebuildMode() {
  ForEachList([](ListKind, ListBase& list) { list.set_rebuild_mode(false); });
  ResetRangesCache();
}

void Document::BeginTransaction() {
  ForEachList([](ListKind, ListBase& list) { list.BeginTransaction(); });
}

void Document::CommitTransaction() {
  ForEachList([](ListKind, ListBase& list) { list.CommitTransaction(); });
}

ModifyResult Document::InsertText(std::u16string_view text, int64_t pos) {
  if (pos < 0 || pos > length()) {
    return InvalidArgumentError("cannot insert at {} in a text of length {}", pos, length());
  }
  // The new length may equal the 32-bit maximum but not pass it.
  if (std::ssize(text) > kMaxTextLength - length()) return OverflowError("the text is too long");
  ChangeDiffList diffs;
  if (runs().diff_enabled()) {
    // Looked up before the text and the lists move, so the run's range and the reference positions
    // belong to the old text.
    diffs = BuildModifyChangeDiff(FindCommentReferenceIdPos(runs().Range(pos)));
  }
  ResetRangesCache();
  CHECK_NOT_FALSE(text_pool_->InsertText(pos, text));
  if (DocChangeDiffRef diff = ExtendAllPropertyList(pos, std::ssize(text))) {
    diffs.push_back(std::move(diff));
  }
  return diffs;
}

ModifyResult Document::DeleteText(int64_t start, int64_t length) {
  if (start < 0 || start > this->length() || length < 0) {
    return InvalidArgumentError("cannot delete {} units at {} in a text of length {}", length,
                                start, this->length());
  }
  // Keeps start + length from overflowing when a caller passes a huge length to delete the rest of
  // the text.
  length = std::min(length, kMaxTextLength);
  ChangeDiffList diffs;
  if (runs().diff_enabled()) {
    // Widened to whole runs: for start 5 and length 3 it goes from the start of the run at 5 to
    // the end of the run at 7.
    const Int64Range touched{runs().Range(start).start, runs().Range(start + length - 1).end};
    diffs = BuildModifyChangeDiff(FindCommentReferenceIdPos(touched));
  }
  ResetRangesCache();
  // The lists shrink while the text still holds the deleted characters, because the field and
  // table lists are linked to it. InsertText goes the other way round, text first.
  if (DocChangeDiffRef diff = ShrinkAllPropertyList(start, length)) {
    diffs.push_back(std::move(diff));
  }
  text_pool_->DeleteText(start, length);
  return diffs;
}

// In "abcdef", MoveUnit(0, 2, u'X') leaves "bcXdef" and returns 'a'; MoveUnit(2, 0, u'a') then
// restores the text. A `from` outside the text fails the first check.
char16_t Document::MoveUnit(int64_t from, int64_t to, char16_t unit) {
  const char16_t taken = CharAt(from);
  CHECK_NOT_FALSE(text_pool_->DeleteText(from, 1) == 1);
  CHECK_NOT_FALSE(text_pool_->InsertText(to, std::u16string_view(&unit, 1)));
  return taken;
}

void Document::ResetText(std::u16string_view text) {
  text_pool_->ResetText(text);
  LinkLists();
}

DocChangeDiffRef Document::ExtendAllPropertyList(int64_t pos, int64_t length) {
  temp_tree_.InsertSpace(pos, length);
  DocChangeDiffRef diff;
  ForEachList([&](ListKind, ListBase& list) {
    // Null reports are skipped, and a later report replaces an earlier one, so the list order
    // decides which is returned.
    if (DocChangeDiffRef reported = list.Extend(pos, length)) diff = std::move(reported);
  });
  return diff;
}

DocChangeDiffRef Document::ShrinkAllPropertyList(int64_t start, int64_t length) {
  // Must be asked before the marks are erased below. Deleting the first 4 units gives false if all
  // 4 are marked temporary and true if only 3 are; a deletion that starts behind 0 gives false.
  const bool takes_start = DeletionTakesRangesAtStart(start, length);
  temp_tree_.EraseSpace(start, length);
  DocChangeDiffRef diff;
  const auto report = [&](DocChangeDiffRef more) {
    diff = ResolveDeleteChangeDiff(std::move(diff), std::move(more));
  };
  // These three read other lists, which must still be whole.
  report(paragraphs().Delete(start, length, WidenToFields()));
  report(table_cols().Delete(start, length));
  report(table_rows().Delete(start, length));
  ForEachList([&](ListKind kind, auto& list) {
    switch (kind) {
      using enum ListKind;
      // Already shrunk above; a second deletion would hit the entries that have since moved into
      // the gap.
      case kParagraphs:
      case kTableCols:
      case kTableRows:
        break;
      case kRuns:
      case kSections:
      case kFields:
      case kStories:
      case kMathes:
      case kSdts:
      case kTables:
        report(list.Delete(start, length));
        break;
      default:  // The others do not shape the text around their entries.
        // The lambda is compiled once for each list type, so lists without DeleteBehindStart()
        // drop this branch and use Delete(). The results of both calls stay out of the returned
        // diff.
        if constexpr (requires { list.DeleteBehindStart(start, length); }) {
          if (!takes_start) {
            list.DeleteBehindStart(start, length);
            break;
          }
        }
        list.Delete(start, length);
    }
  });
  return diff;
}

// The hook reads this document's field list when it is called, which is why the paragraphs are
// shrunk before the fields. It holds a plain pointer and must not outlive the document.
propertylist::RangeHook Document::WidenToFields() const {
  return [this](Int64Range range) { return fields().GetImpactedRange(range); };
}

}  // namespace brevane::docs::core::doc
