#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/range/range.h"
#include "collab/core/base/store/copy_on_write.h"
#include "collab/core/base/textpool/text_pool.h"
#include "collab/core/base/tree/mark_range_tree.h"
#include "collab/core/common/style/default_style.pb.h"
#include "collab/core/doc/document/document_lists.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc {

using propertylist::ModifyDrawingMode;
using propertylist::ModifyResult;
using propertylist::ModifyRunMode;

// A word-processing document: one UTF-16 text that holds all its stories, with structure written as
// PlaceHolder characters; 27 lists that attach properties to that text; and the document-wide
// messages.
//
// A `pos` is the index of a code unit. The list entry of the character at `pos` has the `key`
// pos + 1. Queries take any position, answer kInvalidInt64Range, -1, null or nothing when they find
// nothing, and are O(log n) unless they say otherwise.
//
// One document is used by one thread at a time, even for reading: queries fill caches.
class Document final : public Docs {
 public:
  Document();
  ~Document() override;

  // A copy shares its storage with its source, and neither sees the later changes of the other.
  // Take it outside a transaction. Assigning a copy back undoes all changes and ends a transaction;
  // references to the lists stay valid.
  Document(const Document& other);
  Document& operator=(const Document& other);
  std::shared_ptr<Docs> Clone() const override;

  DocsType type() const override;

  // Keeps the default style and the switches. Does nothing at all when the text is empty.
  void Clear() override;

  // ---- Text ----

  int64_t length() const { return text_pool_->length(); }
  const TextPool& text_pool() const { return *text_pool_; }

  // u'\0' outside the text. Each call descends a tree: to scan a stretch, take its SubText() or
  // walk it with ForEachTextChunk().
  char16_t CharAt(int64_t pos) const { return text_pool_->CharAt(pos); }

  // As much of [start, start + length) as lies inside the text.
  std::u16string SubText(int64_t start, int64_t length) const {
    return text_pool_->SubText(start, length);
  }
  std::u16string FullText() const { return text_pool_->FullText(); }

  // Walks [start, start + length) without copying it; see TextPool::ForEachChunk().
  template <typename Visitor>
  void ForEachTextChunk(int64_t start, int64_t length, Visitor visit) const {
    text_pool_->ForEachChunk(start, length, std::move(visit));
  }

  // These two keep every list in step with the text. They fail, changing nothing, for a position
  // outside [0, length()] and a negative length. A deletion stops at the end of the text.
  ModifyResult InsertText(std::u16string_view text, int64_t pos);
  ModifyResult DeleteText(int64_t start, int64_t length);

  // Replaces the matches of a regular expression within [start, start + length); `replacement` may
  // name them as $& and their groups as $1 and so on. No list moves, so this fails, changing
  // nothing, unless the span lies in the text and keeps its length.
  ErrorRef ReplaceText(int64_t start, int64_t length, std::u16string_view pattern,
                       std::u16string_view replacement);

  // Replaces the whole text. No list moves.
  void ResetText(std::u16string_view text);

  // Takes the character at `from` out of the text and puts `unit` in at `to`, an index of the text
  // without it; gives the character taken. No list moves: for a caller that moves the entries
  // itself, and puts the text back before anyone else reads the lists.
  char16_t MoveUnit(int64_t from, int64_t to, char16_t unit);

  // ---- Lists ----

  // runs(), paragraphs() and so on. Whoever adds or removes a table, row or cell entry through one
  // of these, rather than through a setter, must call ResetRangesCache().
#define BREVANE_ROW(kind, name, List)             \
  propertylist::List& name() { return *name##_; } \
  const propertylist::List& name() const { return *name##_; }
  BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
#undef BREVANE_ROW

  // Calls visit(ListKind, list) for each list, in the order of ListKind.
#define BREVANE_ROW(kind, name, List) visit(ListKind::kind, name());
  template <typename Visitor>
  void ForEachList(Visitor visit) {
    BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
  }
  template <typename Visitor>
  void ForEachList(Visitor visit) const {BREVANE_DOCUMENT_LISTS(BREVANE_ROW)}
#undef BREVANE_ROW

  // Each is the Modify() of its list: it merges a patch into the entry at `key`, or makes the
  // entry. That the key lies on the right character is the caller's concern.
  ModifyResult SetRunProperty(int64_t start, int64_t length, const model::CTRPrWml& patch,
                              ModifyRunMode mode);
  ModifyResult SetRunProperty(int64_t start, int64_t length, model::CTRPrWml&& patch,
                              ModifyRunMode mode);
  // SetRunProperty(); a run that it makes adopts `patch`, which is not null.
  ModifyResult AdoptRunProperty(int64_t start, int64_t length,
                                std::unique_ptr<model::CTRPrWml> patch, ModifyRunMode mode);
  ModifyResult SetDrawingProperty(int64_t key, const model::CTDrawingWml& patch,
                                  ModifyDrawingMode mode);
  ModifyResult SetParagraphProperty(int64_t key, const model::CTPPr& patch);
  ModifyResult SetParagraphProperty(int64_t key, model::CTPPr&& patch);
  ModifyResult SetTableProperty(int64_t key, const model::CTTbl& patch);
  ModifyResult SetTableRowProperty(int64_t key, const model::CTTrPr& patch);
  ModifyResult SetTableColumnProperty(int64_t key, const model::CTTcPr& patch);
  ModifyResult SetSectionProperty(int64_t key, const model::CTSectPr& patch);
  ModifyResult SetEmbeddedObjectProperty(int64_t key, const model::CTObject& patch);
  ModifyResult SetFieldProperty(int64_t key, const model::CTFldChar& patch);
  ModifyResult SetCommentProperty(int64_t key, const model::CTMarkup& patch);
  ModifyResult SetPictureProperty(int64_t key, const model::CTPictureWml& patch);
  ModifyResult SetMathProperty(int64_t key, const model::CTOMathPr& patch);
  ModifyResult SetSdtProperty(int64_t key, const model::EGSdtPr& patch);
  ModifyResult SetFootnoteRefProperty(int64_t key, const model::CTFtnEdnRef& patch);
  ModifyResult SetEndnoteRefProperty(int64_t key, const model::CTFtnEdnRef& patch);
  ModifyResult SetStoryProperty(int64_t key, const model::CTStoryPr& patch);
  ModifyResult SetHeaderContentProperty(int64_t key, const model::CTHdrStoryPr& patch);
  ModifyResult SetFooterContentProperty(int64_t key, const model::CTFtrStoryPr& patch);
  ModifyResult SetFootnoteContentProperty(int64_t key, const model::CTFtnStoryPr& patch);
  ModifyResult SetEndnoteContentProperty(int64_t key, const model::CTEdnStoryPr& patch);
  ModifyResult SetCommentContentProperty(int64_t key, const model::CTCommentStoryPr& patch);
  ModifyResult SetTextboxContentProperty(int64_t key, const model::CTTextBoxStoryPr& patch);

  // Each adds a range, unless its id is taken or a number is negative.
  void SetCommentRangeProperty(int64_t start, int64_t length, const model::CTMarkupRange& range);
  void SetQuoteRangeProperty(int64_t start, int64_t length, const model::CTQuoteRange& range);
  void SetBookmarkProperty(int64_t start, int64_t length, const model::CTBookmark& range);
  void SetRevisionRangeProperty(int64_t start, int64_t length, const model::CTRevisionPr& range);
  void SetPermissionRangeProperty(int64_t start, int64_t length, const model::CTPermStart& range);

  // Each removes the range that has the id of `range`, and says whether there was one.
  bool DeleteRange(const model::CTMarkupRange& range);
  bool DeleteRange(const model::CTQuoteRange& range);
  bool DeleteRange(const model::CTBookmark& range);
  bool DeleteRange(const model::CTRevisionPr& range);
  bool DeleteRange(const model::CTPermStart& range);

  // Adds the authors of all tracked changes. O(n).
  void GetAllUserIds(std::set<std::string>& user_ids) const;

  // ---- Switches of all lists; see ListBase ----

  void EnableDiff();
  void DisableDiff();
  void BeforeOpenSet() override { DisableDiff(); }
  void AfterOpenSet() override { EnableDiff(); }
  void EnableRebuildMode();
  void DisableRebuildMode();

  // A transaction covers the lists alone, not the text or the messages.
  void BeginTransaction();
  void CommitTransaction();

  // ---- Temporary marks; see MarkRangeTree ----

  bool MarkTemp(int64_t pos, int64_t length, std::string_view id) {
    return temp_tree_.Mark(pos, length, id);
  }
  int64_t ComputeMarked(int64_t pos) const { return temp_tree_.ComputeMarked(pos); }
  MarkRangeTree GetTempTree() const { return temp_tree_; }
  // Whether deleting [start, start + length) takes the ranges whose points stand at `start`, as a
  // deletion from 0 does. One of temporary text alone does not: that text was typed behind those
  // points, and the other sides, which never had it, keep them.
  bool DeletionTakesRangesAtStart(int64_t start, int64_t length) const {
    return start == 0 && ComputeMarked(length) < length;
  }

  // The revision of this side's copy, which its owner counts; stamped on temporary commands.
  int32_t local_revision() const { return local_revision_; }
  void set_local_revision(int32_t revision) { local_revision_ = revision; }

  // ---- Document-wide messages ----

  // styles(), mutable_styles() and so on. A reference is good until the message is next changed
  // through the document, and a mutable one only until the document is copied.
#define BREVANE_ROW(name, Message)                        \
  const model::Message& name() const { return *name##_; } \
  model::Message& mutable_##name() { return name##_.Mutable(); }
  BREVANE_DOCUMENT_SETTINGS(BREVANE_ROW)
#undef BREVANE_ROW
  const style::DocDefaultStyle& default_style() const { return *default_style_; }

  // Calls visit(message) for each of them but the default style.
  template <typename Visitor>
  void ForEachSetting(Visitor visit) const {
#define BREVANE_ROW(name, Message) visit(name());
    BREVANE_DOCUMENT_SETTINGS(BREVANE_ROW)
#undef BREVANE_ROW
  }

  // What the setters below are given: a patch, or a whole part that an importer made, which holds
  // none of a patch's companions. A document that holds nothing of the part yet takes a whole part
  // as it stands, which is what the merge makes of it, without the reflection whose first use
  // builds the descriptors of the part's files.
  enum class PartForm { kPatch, kWhole };

  // The background is replaced. The others take a patch; one that fails stays half merged.
  void set_background(model::CTBackgroundWml background);
  ErrorRef set_numberings(const model::CTNumbering& patch, PartForm form = PartForm::kPatch);
  ErrorRef set_themes(const model::CTOfficeStyleSheet& patch, PartForm form = PartForm::kPatch);
  ErrorRef set_fonts(const model::CTFontsList& patch, PartForm form = PartForm::kPatch);
  ErrorRef set_styles(const model::CTStyles& patch, PartForm form = PartForm::kPatch);
  ErrorRef set_settings(const model::CTSettings& patch, PartForm form = PartForm::kPatch);
  ErrorRef set_web_settings(const model::CTWebSettings& patch, PartForm form = PartForm::kPatch);
  // The display defaults are plain messages, without companions, and always taken whole.
  ErrorRef set_default_style(const style::DocDefaultStyle& patch);

  // These point into styles() and numberings(). The searches by name and by type visit all styles,
  // and of several matches take the one with the least id.
  const model::CTStyleWml* GetStyleByID(const std::string& id) const;
  const model::CTStyleWml* GetStyleByName(std::string_view name) const;
  const model::CTStyleWml* GetDefaultStyleByType(model::STStyleType type) const;
  const model::CTAbstractNum* GetAbstractNumByNumId(const std::string& num_id) const;

  // Whether a paragraph with these properties is a list item: they, or their style, name a
  // numbering and a level that exist.
  bool HasNumbering(const model::CTPPr& paragraph) const;

  // ---- Stories ----

  // The first position of the story of `type`, and the one behind its break; 0 without one.
  int64_t FindStoryBeginPos(model::STStoryType type) const;
  int64_t FindStoryEndPos(model::STStoryType type) const;

  // The sub-story that holds `pos`, both marks included. STStoryType_PBDEFAULT stands for any type.
  Int64Range FindSubstoryRangeByPos(int64_t pos, model::STStoryType type) const;

  // The KEYS of the two marks of the sub-story `id` in the story of `type`.
  int64_t FindSubstoryBeginPos(model::STStoryType type, std::string_view id) const;
  int64_t FindSubstoryEndPos(model::STStoryType type, std::string_view id) const;

  // ---- Tables ----
  //
  // "The table" is the innermost one that holds `pos`, counting its own two marks. Its rows and
  // cells are counted from 0 and leave out those of nested tables. While the marks of any table do
  // not pair up, there are no tables. The first query about a table's rows, or a row's cells, walks
  // them; they are then remembered until the text or the table structure changes.

  Int64Range FindTableRange(int64_t pos) const;
  int64_t FindTableStart(int64_t pos) const { return FindTableRange(pos).start; }
  int64_t FindTableEnd(int64_t pos) const { return FindTableRange(pos).end; }

  // The positions of the start and the end mark of every table, in the order of the starts.
  std::vector<std::pair<int64_t, int64_t>> GetTableBreakIdxs() const;

  // The tables inside `table` at any depth, each without its start mark, in the order of the ends.
  std::vector<Int64Range> FindNestTableRanges(Int64Range table) const;

  // Copies of the positions of the table's row breaks, and of the cell breaks of one row.
  std::vector<int64_t> GetTableRowBreakIdxs(int64_t pos) const;
  std::vector<int64_t> GetTableCellBreakIdxs(int64_t pos, int64_t row) const;

  // A row break counts to its row's last cell, and the table's end mark to its last row and cell.
  ErrorOr<int64_t> GetRowIndex(int64_t pos) const;
  ErrorOr<int64_t> GetColIndex(int64_t pos) const;

  // The row or cell that holds `pos`, with its break but without the marks of the row or cell
  // controls in front of it. A table's own marks lie in the row and cell around the table.
  Int64Range FindRowRange(int64_t pos) const;
  Int64Range FindCellRange(int64_t pos) const;

  // How many rows the table has, and how many cells its first row has.
  int64_t GetRows(int64_t pos) const;
  int64_t GetColumns(int64_t pos) const;

  // From behind the previous break to behind the row's or cell's own. The text lacks the break.
  Int64Range GetRowRange(int64_t pos, int64_t row) const;
  Int64Range GetCellRange(int64_t pos, int64_t row, int64_t col) const;
  std::u16string GetCellText(int64_t pos, int64_t row, int64_t col) const;

  // In how many rows on end, from `row` down, cell `col` has a vertical merge of either sort.
  int64_t GetRowSpan(int64_t pos, int64_t row, int64_t col) const;

  // Forgets the remembered rows and cells.
  void ResetRangesCache() const;

  // ---- Other structures ----

  // The innermost one that holds `pos`, both marks included. While the marks of any field do not
  // pair up, there are no fields.
  Int64Range FindFieldRange(int64_t pos) const;
  Int64Range FindSdtRange(int64_t pos) const;

  // Linear in the entries of the math object. An argument runs from behind the mark that opens it
  // to behind the one that closes it.
  Int64Range FindMathRange(int64_t pos) const;
  Int64Range FindMathArgRange(int64_t pos) const;

  // The paragraph with its mark, but without the starts of block, cell and row controls in front of
  // it; none where the paragraph entry is a placeholder. The second form only trims `range` so.
  Int64Range FindParagraphRange(int64_t pos) const;
  Int64Range FindParagraphRange(Int64Range range) const;

  // The positions of the references of the comments whose ranges end at or after range.start and
  // start before range.end. Visits all points from range.start on.
  std::set<int64_t> FindCommentReferenceIdPos(Int64Range range) const;

  // The permission ranges that end after `pos` and start at or before pos + length, found likewise;
  // and all of them, in the order of their starts.
  std::set<std::string> FindPermissionRangeIds(int64_t pos, int64_t length) const;
  std::vector<std::string> AllPermissionRangeIds() const;

 private:
  using Breaks = std::vector<int64_t>;

  // Points the lists that read the text, or each other, at this document's.
  void LinkLists();

  DocChangeDiffRef ExtendAllPropertyList(int64_t pos, int64_t length);
  DocChangeDiffRef ShrinkAllPropertyList(int64_t start, int64_t length);
  propertylist::RangeHook WidenToFields() const;

  // Empty for an invalid table or row. Good until ResetRangesCache().
  const Breaks& RowBreaks(Int64Range table) const;
  const Breaks& CellBreaks(Int64Range table, int64_t row) const;
  // `row` is the untrimmed part of RowBreaks(table) that ends at the row's break.
  const Breaks& CellBreaksOfRow(Int64Range table, Int64Range row) const;

  // The table whose row holds `pos`, the row's index and its untrimmed range. `table` is what
  // FindTableRange gave when that is invalid.
  struct RowAt {
    Int64Range table;
    int64_t index = -1;
    Int64Range row;
  };
  RowAt LocateRow(int64_t pos) const;

  std::shared_ptr<TextPool> text_pool_ = std::make_shared<TextPool>();
  MarkRangeTree temp_tree_;
  int32_t local_revision_ = 0;

#define BREVANE_ROW(kind, name, List) \
  std::shared_ptr<propertylist::List> name##_ = std::make_shared<propertylist::List>();
  BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
#undef BREVANE_ROW

#define BREVANE_ROW(name, Message) CopyOnWrite<model::Message> name##_;
  BREVANE_DOCUMENT_SETTINGS(BREVANE_ROW)
#undef BREVANE_ROW
  CopyOnWrite<style::DocDefaultStyle> default_style_;

  mutable std::map<int64_t, Breaks> table_row_breaks_cache_;   // By the table's end.
  mutable std::map<int64_t, Breaks> table_cell_breaks_cache_;  // By the row's break.
};

}  // namespace brevane::docs::core::doc
