// The members of Document that change its lists and its document-wide messages.

#include <utility>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {
namespace {

// Modifies a list of tables, rows or cells. Most changes leave the structure alone, and a pass that
// formats cell after cell must not make the document find the table's rows again each time.
template <typename List>
ModifyResult ModifyTableList(Document& document, List& list, int64_t key,
                             const typename List::Value& patch) {
  // The stored entry is looked up before the change, because the test below needs the placeholder
  // flag as it was and Modify may alter it.
  const auto* stored = list.Find(key);
  // The caches hold the positions of row and cell breaks, and FindOwnBreaks leaves placeholder
  // entries out of them. So a change can move a break only if the key is new, or if the entry is a
  // placeholder before or after it. A new width for a cell that is already stored passes all three
  // tests and keeps the caches; the first patch at a fresh key drops them.
  if (stored == nullptr || stored->is_placeholder() || patch.is_placeholder()) {
    // This forgets the breaks of all tables, not just the one changed; they are found again when a
    // query next asks for them.
    document.ResetRangesCache();
  }
  // This runs after the reset, so a query made between the two would fill the caches from the old
  // list. Nothing may be put in between that reads rows or cells.
  return list.Modify(key, patch);
}

// Merges `patch` into the part `held`. A whole part goes in as it stands where the part holds
// nothing yet: see PartForm.
template <typename Message>
ErrorRef MergePart(CopyOnWrite<Message>& held, const Message& patch, Document::PartForm form) {
  // Both conditions count. A part that already serializes to some bytes is merged into even when
  // the form is kWhole, so a second whole part adds to the first and does not replace it.
  if (form == Document::PartForm::kWhole && held->ByteSizeLong() == 0) {
    // Plain assignment cannot fail, hence the empty error. It also skips the field-by-field work
    // of a merge, which would have nothing to merge with here.
    held.Mutable() = patch;
    return {};
  }
  // The error of the merge goes back to the caller through the setter unchanged.
  return protoutil::Merge(&held.Mutable(), patch);
}

}  // namespace

// Runs are addressed by a start and a length in characters, unlike the setters that take a key.
// The patch is only read here, so the caller can use it again for another span.
ModifyResult Document::SetRunProperty(int64_t start, int64_t length, const model::CTRPrWml& patch,
                                      ModifyRunMode mode) {
  return runs().Modify(start, length, patch, mode);
}

// Chosen for temporaries and for arguments given with std::move. The list may take the message
// apart, so the caller must treat it as spent afterwards.
ModifyResult Document::SetRunProperty(int64_t start, int64_t length, model::CTRPrWml&& patch,
                                      ModifyRunMode mode) {
  return runs().Modify(start, length, std::move(patch), mode);
}

// The patch is owned by this call from the moment it is passed, whatever the result; the caller
// needs std::move and is left with an empty pointer.
ModifyResult Document::AdoptRunProperty(int64_t start, int64_t length,
                                        std::unique_ptr<model::CTRPrWml> patch,
                                        ModifyRunMode mode) {
  return runs().ModifyAdopting(start, length, std::move(patch), mode);
}

ModifyResult Document::SetDrawingProperty(int64_t key, const model::CTDrawingWml& patch,
                                          ModifyDrawingMode mode) {
  return drawings().Modify(key, patch, mode);
}

// Both overloads for paragraphs hand the list the result of WidenToFields(). Code that calls
// paragraphs().Modify directly has to pass it as well to get the same change.
ModifyResult Document::SetParagraphProperty(int64_t key, const model::CTPPr& patch) {
  return paragraphs().Modify(key, patch, WidenToFields());
}

ModifyResult Document::SetParagraphProperty(int64_t key, model::CTPPr&& patch) {
  return paragraphs().Modify(key, std::move(patch), WidenToFields());
}

// The key in this list and in those of rows and cells is the position behind the character of the
// mark: a mark at position 7 has the key 8. The queries subtract one to get back to the character.
ModifyResult Document::SetTableProperty(int64_t key, const model::CTTbl& patch) {
  return ModifyTableList(*this, tables(), key, patch);
}

// Rows and cells go through ModifyTableList as tables do, since RowBreaks and CellBreaks answer
// from caches that depend on these lists. A change made on table_rows() or table_cols() directly
// has to call ResetRangesCache itself if it adds, drops or flags a break.
ModifyResult Document::SetTableRowProperty(int64_t key, const model::CTTrPr& patch) {
  return ModifyTableList(*this, table_rows(), key, patch);
}

ModifyResult Document::SetTableColumnProperty(int64_t key, const model::CTTcPr& patch) {
  return ModifyTableList(*this, table_cols(), key, patch);
}

ModifyResult Document::SetSectionProperty(int64_t key, const model::CTSectPr& patch) {
  return sections().Modify(key, patch);
}

ModifyResult Document::SetEmbeddedObjectProperty(int64_t key, const model::CTObject& patch) {
  return embedded_objects().Modify(key, patch);
}

ModifyResult Document::SetFieldProperty(int64_t key, const model::CTFldChar& patch) {
  return fields().Modify(key, patch);
}

ModifyResult Document::SetCommentProperty(int64_t key, const model::CTMarkup& patch) {
  return comments().Modify(key, patch);
}

ModifyResult Document::SetPictureProperty(int64_t key, const model::CTPictureWml& patch) {
  return pictures().Modify(key, patch);
}

ModifyResult Document::SetMathProperty(int64_t key, const model::CTOMathPr& patch) {
  return mathes().Modify(key, patch);
}

// The mark of a control is found under the position behind its character, so the mark at position
// 0 has the key 1. The start and the end mark are two entries, and a change to one leaves the
// other as it is.
ModifyResult Document::SetSdtProperty(int64_t key, const model::EGSdtPr& patch) {
  return sdts().Modify(key, patch);
}

ModifyResult Document::SetFootnoteRefProperty(int64_t key, const model::CTFtnEdnRef& patch) {
  return footnote_refs().Modify(key, patch);
}

ModifyResult Document::SetEndnoteRefProperty(int64_t key, const model::CTFtnEdnRef& patch) {
  return endnote_refs().Modify(key, patch);
}

ModifyResult Document::SetStoryProperty(int64_t key, const model::CTStoryPr& patch) {
  return stories().Modify(key, patch);
}

ModifyResult Document::SetHeaderContentProperty(int64_t key, const model::CTHdrStoryPr& patch) {
  return header_contents().Modify(key, patch);
}

ModifyResult Document::SetFooterContentProperty(int64_t key, const model::CTFtrStoryPr& patch) {
  return footer_contents().Modify(key, patch);
}

ModifyResult Document::SetFootnoteContentProperty(int64_t key, const model::CTFtnStoryPr& patch) {
  return footnote_contents().Modify(key, patch);
}

ModifyResult Document::SetEndnoteContentProperty(int64_t key, const model::CTEdnStoryPr& patch) {
  return endnote_contents().Modify(key, patch);
}

ModifyResult Document::SetCommentContentProperty(int64_t key,
                                                 const model::CTCommentStoryPr& patch) {
  return comment_contents().Modify(key, patch);
}

ModifyResult Document::SetTextboxContentProperty(int64_t key,
                                                 const model::CTTextBoxStoryPr& patch) {
  return textbox_contents().Modify(key, patch);
}

// The setters for ranges take a start and a length and return nothing, so a caller learns of no
// failure here. A range of length 4 at 6 has its points at 6 and 10.
void Document::SetCommentRangeProperty(int64_t start, int64_t length,
                                       const model::CTMarkupRange& range) {
  comment_ranges().Modify(start, length, range);
}

void Document::SetQuoteRangeProperty(int64_t start, int64_t length,
                                     const model::CTQuoteRange& range) {
  quote_ranges().Modify(start, length, range);
}

void Document::SetBookmarkProperty(int64_t start, int64_t length, const model::CTBookmark& range) {
  bookmarks().Modify(start, length, range);
}

void Document::SetRevisionRangeProperty(int64_t start, int64_t length,
                                        const model::CTRevisionPr& range) {
  revision_ranges().Modify(start, length, range);
}

void Document::SetPermissionRangeProperty(int64_t start, int64_t length,
                                          const model::CTPermStart& range) {
  permission_ranges().Modify(start, length, range);
}

// Only the id of the argument is used; its other fields need not match the stored range. The type
// of the argument picks the list, so a bookmark with the same id as a comment range stays when the
// comment range goes.
bool Document::DeleteRange(const model::CTMarkupRange& range) {
  return comment_ranges().DeleteByKey(range.id().value());
}

bool Document::DeleteRange(const model::CTQuoteRange& range) {
  return quote_ranges().DeleteByKey(range.id().value());
}

bool Document::DeleteRange(const model::CTBookmark& range) {
  return bookmarks().DeleteByKey(range.id().value());
}

bool Document::DeleteRange(const model::CTRevisionPr& range) {
  return revision_ranges().DeleteByKey(range.id().value());
}

bool Document::DeleteRange(const model::CTPermStart& range) {
  return permission_ranges().DeleteByKey(range.id().value());
}

// Replaces the background as a whole, where the setters below merge. Fields that the new message
// leaves unset are gone afterwards.
void Document::set_background(model::CTBackgroundWml background) {
  mutable_background() = std::move(background);
}

// Defines one setter for a part of the document: the message type fixes the patch, and MergePart
// decides by `form` and by what the part holds whether to copy or to merge.
#define BREVANE_ROW(setter, Message, part)                                \
  ErrorRef Document::setter(const model::Message& patch, PartForm form) { \
    return MergePart(part, patch, form);                                  \
  }
// A further part needs a row here, a declaration with the same signature in the class, and a
// member that MergePart can take as a CopyOnWrite.
BREVANE_ROW(set_numberings, CTNumbering, numberings_)
BREVANE_ROW(set_themes, CTOfficeStyleSheet, themes_)
BREVANE_ROW(set_fonts, CTFontsList, fonts_)
BREVANE_ROW(set_styles, CTStyles, styles_)
BREVANE_ROW(set_settings, CTSettings, settings_)
BREVANE_ROW(set_web_settings, CTWebSettings, web_settings_)
#undef BREVANE_ROW

ErrorRef Document::set_default_style(const style::DocDefaultStyle& patch) {
  // The form is fixed, so the first default style is copied into the empty part and later ones are
  // merged over it.
  return MergePart(default_style_, patch, PartForm::kWhole);
}

}  // namespace brevane::docs::core::doc
