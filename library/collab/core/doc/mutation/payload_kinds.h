// Everything that a mutation can carry, one row for each kind. The constructors and accessors of
// the mutations, their validation, both sets of appliers and the reverses are made from these rows:
// each user defines a macro for the columns and passes it as X. See docs/mutations.md.
#pragma once

// clang-format off

// Properties of the character before a position, in the order in which an undo restores them.
// X(ModifyType, PropertySet field, message, mutation's accessor, Document's list, Document's setter,
//   undo, restore): how the undo of a change puts the entry back (kDiff: it restores what the entry
//   held; kNone: the change is not undone), and with what mode a deletion's undo restores an entry
//   of the deleted text (kNone: it does not).
#define BREVANE_POINT_PROPERTIES(X) \
  BREVANE_POINT_PROPERTIES_BY_MESSAGE(X) \
  X(footnoteRef,     footnoteref,     CTFtnEdnRef,      footnoteref_property,     footnote_refs,     SetFootnoteRefProperty,     kNone, kMerge ) \
  X(endnoteRef,      endnoteref,      CTFtnEdnRef,      endnoteref_property,      endnote_refs,      SetEndnoteRefProperty,      kNone, kMerge )

// Those of them that the type of their message identifies.
#define BREVANE_POINT_PROPERTIES_BY_MESSAGE(X) \
  X(paragraph,       paragraph,       CTPPr,            paragraph_property,       paragraphs,        SetParagraphProperty,       kDiff, kMerge ) \
  X(table,           table,           CTTbl,            table_property,           tables,            SetTableProperty,           kDiff, kMerge ) \
  X(tableRow,        tablerow,        CTTrPr,           table_row_property,       table_rows,        SetTableRowProperty,        kDiff, kMerge ) \
  X(tableCell,       tablecell,       CTTcPr,           table_col_property,       table_cols,        SetTableColumnProperty,     kDiff, kMerge ) \
  X(section,         section,         CTSectPr,         section_property,         sections,          SetSectionProperty,         kDiff, kMerge ) \
  X(drawing,         drawing,         CTDrawingWml,     drawing_property,         drawings,          SetDrawingProperty,         kDiff, kInsert) \
  X(story,           story,           CTStoryPr,        story_property,           stories,           SetStoryProperty,           kDiff, kMerge ) \
  X(headerContent,   headercontent,   CTHdrStoryPr,     header_story_property,    header_contents,   SetHeaderContentProperty,   kDiff, kMerge ) \
  X(footerContent,   footercontent,   CTFtrStoryPr,     footer_story_property,    footer_contents,   SetFooterContentProperty,   kDiff, kMerge ) \
  X(footnoteContent, footnotecontent, CTFtnStoryPr,     footnote_story_property,  footnote_contents, SetFootnoteContentProperty, kDiff, kMerge ) \
  X(endnoteContent,  endnotecontent,  CTEdnStoryPr,     endnote_story_property,   endnote_contents,  SetEndnoteContentProperty,  kDiff, kMerge ) \
  X(commentContent,  commentcontent,  CTCommentStoryPr, comment_story_property,   comment_contents,  SetCommentContentProperty,  kDiff, kMerge ) \
  X(textboxContent,  textboxcontent,  CTTextBoxStoryPr, textbox_story_property,   textbox_contents,  SetTextboxContentProperty,  kDiff, kMerge ) \
  X(commentRef,      commentref,      CTMarkup,         comment_property,         comments,          SetCommentProperty,         kNone, kMerge ) \
  X(field,           field,           CTFldChar,        field_property,           fields,            SetFieldProperty,           kDiff, kMerge ) \
  X(embeddedObject,  embeddedobject,  CTObject,         embedded_object_property, embedded_objects,  SetEmbeddedObjectProperty,  kDiff, kMerge ) \
  X(picture,         picture,         CTPictureWml,     picture_property,         pictures,          SetPictureProperty,         kNone, kMerge ) \
  X(math,            math,            CTOMathPr,        math_property,            mathes,            SetMathProperty,            kNone, kMerge ) \
  X(sdt,             sdt,             EGSdtPr,          sdt_property,             sdts,              SetSdtProperty,             kNone, kMerge )

// Ranges of the text that go by an id.
// X(RangeType, PropertySet field, message, mutation's accessor, Document's list, Document's setter)
#define BREVANE_RANGE_KINDS(X) \
  X(commentRange,    commentrange,    CTMarkupRange, comment_range,    comment_ranges,    SetCommentRangeProperty) \
  X(bookmarkRange,   bookmarkrange,   CTBookmark,    bookmark_range,   bookmarks,         SetBookmarkProperty) \
  X(permissionRange, permissionrange, CTPermStart,   permission_range, permission_ranges, SetPermissionRangeProperty) \
  X(quoteRange,      quoterange,      CTQuoteRange,  quote_range,      quote_ranges,      SetQuoteRangeProperty) \
  X(revisionRange,   revisionrange,   CTRevisionPr,  revision_range,   revision_ranges,   SetRevisionRangeProperty)

// Document-wide settings, in the order in which they are applied.
// X(ModifyType, PropertySet field, message, mutation's accessor, Document's setter)
#define BREVANE_SETTING_KINDS(X) \
  X(numbering,   numbering,   CTNumbering,        numbering,    set_numberings) \
  X(background,  background,  CTBackgroundWml,    background,   set_background) \
  X(fonts,       fonts,       CTFontsList,        fonts,        set_fonts) \
  X(styles,      styles,      CTStyles,           styles,       set_styles) \
  X(settings,    settings,    CTSettings,         settings,     set_settings) \
  X(webSettings, websettings, CTWebSettings,      web_settings, set_web_settings) \
  X(themes,      themes,      CTOfficeStyleSheet, themes,       set_themes)

// The parts of charts, diagrams and ink, which find their drawing by an id that they hold.
// X(message, mutation's accessor, drawing list's setter)
#define BREVANE_DRAWING_DATA_KINDS(X) \
  X(CTChartSpace,          chart_space,             SetChartSpace) \
  X(CTChartSpaceMsChartEx, chart_space_ms_chart_ex, SetChartSpaceMsChartEx) \
  X(CTChartStyle,          chart_style,             SetChartStyle) \
  X(CTColorStyle,          color_style,             SetColorStyle) \
  X(CTBaseStylesOverride,  theme_override,          SetThemeOverride) \
  X(CTInkInkML,            ink_ml,                  SetInkML) \
  X(CTColorTransform,      color_transform,         SetColorTransform) \
  X(CTDataModel,           data_model,              SetDataModel) \
  X(CTDiagramDefinition,   diagram_definition,      SetDiagramDefinition) \
  X(CTDrawingMsDsp,        drawing_ms_dsp,          SetDrawingMsDsp) \
  X(CTStyleDefinition,     style_definition,        SetStyleDefinition)

// clang-format on

// For the classes of the mutations: a row's accessor. It lends the record's field, whatever the
// record says of its kind, and answers null when the field is absent.
#define BREVANE_PAYLOAD_ACCESSOR(kind, field, Message, accessor, ...)              \
  const model::Message* accessor() const {                                         \
    return data().property().has_##field() ? &data().property().field() : nullptr; \
  }
