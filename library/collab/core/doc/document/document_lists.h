// The tables of what a word document holds besides its text. The members of Document, its copying,
// shifting and switching, and its extraction into a command all follow from them.
#pragma once

#include <cstdint>

#include "collab/core/doc/propertylist/drawing/drawing_list.h"
#include "collab/core/doc/propertylist/nested_lists.h"
#include "collab/core/doc/propertylist/point_lists.h"
#include "collab/core/doc/propertylist/range_lists.h"
#include "collab/core/doc/propertylist/run_list.h"
#include "collab/core/doc/propertylist/table_lists.h"

// ROW(kind, accessor, class in propertylist), in the order in which model files carry the lists.
#define BREVANE_DOCUMENT_LISTS(ROW)                          \
  ROW(kRuns, runs, Run)                                      \
  ROW(kParagraphs, paragraphs, Paragraph)                    \
  ROW(kSections, sections, Section)                          \
  ROW(kFields, fields, Field)                                \
  ROW(kStories, stories, Story)                              \
  ROW(kHeaderContents, header_contents, HeaderContent)       \
  ROW(kFooterContents, footer_contents, FooterContent)       \
  ROW(kFootnoteContents, footnote_contents, FootnoteContent) \
  ROW(kEndnoteContents, endnote_contents, EndnoteContent)    \
  ROW(kCommentContents, comment_contents, CommentContent)    \
  ROW(kTextboxContents, textbox_contents, TextboxContent)    \
  ROW(kDrawings, drawings, Drawing)                          \
  ROW(kEmbeddedObjects, embedded_objects, EmbeddedObject)    \
  ROW(kPictures, pictures, Picture)                          \
  ROW(kMathes, mathes, Math)                                 \
  ROW(kSdts, sdts, Sdt)                                      \
  ROW(kTables, tables, Table)                                \
  ROW(kTableRows, table_rows, TableRow)                      \
  ROW(kTableCols, table_cols, TableCol)                      \
  ROW(kComments, comments, Comment)                          \
  ROW(kCommentRanges, comment_ranges, CommentRange)          \
  ROW(kQuoteRanges, quote_ranges, QuoteRange)                \
  ROW(kBookmarks, bookmarks, Bookmark)                       \
  ROW(kRevisionRanges, revision_ranges, RevisionRange)       \
  ROW(kPermissionRanges, permission_ranges, PermissionRange) \
  ROW(kFootnoteRefs, footnote_refs, FtnEdnRef)               \
  ROW(kEndnoteRefs, endnote_refs, FtnEdnRef)

// ROW(accessor, class in model) of the document-wide messages, in the order of model files too.
#define BREVANE_DOCUMENT_SETTINGS(ROW) \
  ROW(numberings, CTNumbering)         \
  ROW(background, CTBackgroundWml)     \
  ROW(themes, CTOfficeStyleSheet)      \
  ROW(fonts, CTFontsList)              \
  ROW(styles, CTStyles)                \
  ROW(settings, CTSettings)            \
  ROW(web_settings, CTWebSettings)

namespace brevane::docs::core::doc {

enum class ListKind : uint8_t {
#define BREVANE_ROW(kind, name, List) kind,
  BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
#undef BREVANE_ROW
};

}  // namespace brevane::docs::core::doc
