// The rows of the settings part. Of a setting given twice the first counts; of the lists, every
// entry counts, and of the entries keyed by a name, the first with each name.
#include "collab/ooxml/io/wordprocessing/importer/handler/settings/settings_elements.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_specs.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using namespace element::handler;  // NOLINT: the attribute names
using attr::kName;
using attr::kVal;
using attr::R;
using attr::W;

constexpr std::string_view kW = xmlns::kW;
// Names the third member of a ChildRule. A rule that leaves it out and gives no key, as for
// attachedSchema and rsid, keeps all entries, duplicates too. A rule with a key has to spell out
// false, because the key comes after it.
constexpr bool kFirst = true;

// ---- The settings ----

constexpr AttributeRule kSettings[] = {
    // The model lays every imported document out in pages.
    {{}, "layout.val", Conversion::kEnum, "paged"},
};
// A rule here says which field of CTSettings a child goes to; how the child itself is read is
// decided by its row in SettingsRows. For <w:zoom w:percent="120"/>, the row of "zoom" picks
// kZoomRecord, kZoom fills the percent of a CTZoom, and the rule here puts that message into the
// field zoom. A second w:zoom doesn't replace it. A new setting therefore needs both a rule here
// and a row there, under the same element name.
constexpr ChildRule kSettingsChildren[] = {
    {"writeProtection", "write_protection", kFirst},
    {"view", "view", kFirst},
    {"zoom", "zoom", kFirst},
    {"removePersonalInformation", "remove_personal_information", kFirst},
    {"removeDateAndTime", "remove_date_and_time", kFirst},
    {"doNotDisplayPageBoundaries", "do_not_display_page_boundaries", kFirst},
    {"displayBackgroundShape", "display_background_shape", kFirst},
    {"printPostScriptOverText", "print_post_script_over_text", kFirst},
    {"printFractionalCharacterWidth", "print_fractional_character_width", kFirst},
    {"printFormsData", "print_forms_data", kFirst},
    {"embedTrueTypeFonts", "embed_true_type_fonts", kFirst},
    {"embedSystemFonts", "embed_system_fonts", kFirst},
    {"saveSubsetFonts", "save_subset_fonts", kFirst},
    {"saveFormsData", "save_forms_data", kFirst},
    {"mirrorMargins", "mirror_margins", kFirst},
    {"alignBordersAndEdges", "align_borders_and_edges", kFirst},
    {"bordersDoNotSurroundHeader", "borders_do_not_surround_header", kFirst},
    {"bordersDoNotSurroundFooter", "borders_do_not_surround_footer", kFirst},
    {"gutterAtTop", "gutter_at_top", kFirst},
    {"hideSpellingErrors", "hide_spelling_errors", kFirst},
    {"hideGrammaticalErrors", "hide_grammatical_errors", kFirst},
    {"activeWritingStyle", "active_writing_style", false, "vendor_id"},
    {"proofState", "proof_state", kFirst},
    {"formsDesign", "forms_design", kFirst},
    {"attachedTemplate", "attached_template", kFirst},
    {"linkStyles", "link_styles", kFirst},
    {"stylePaneFormatFilter", "style_pane_format_filter", kFirst},
    {"stylePaneSortMethod", "style_pane_sort_method", kFirst},
    {"documentType", "document_type", kFirst},
    {"mailMerge", "mail_merge", kFirst},
    {"revisionView", "revision_view", kFirst},
    {"trackRevisions", "track_revisions", kFirst},
    {"doNotTrackMoves", "do_not_track_moves", kFirst},
    {"doNotTrackFormatting", "do_not_track_formatting", kFirst},
    {"documentProtection", "document_protection", kFirst},
    {"autoFormatOverride", "auto_format_override", kFirst},
    {"styleLockTheme", "style_lock_theme", kFirst},
    {"styleLockQFSet", "style_lock_qf_set", kFirst},
    {"defaultTabStop", "default_tab_stop", kFirst},
    {"autoHyphenation", "auto_hyphenation", kFirst},
    {"consecutiveHyphenLimit", "consecutive_hyphen_limit", kFirst},
    {"hyphenationZone", "hyphenation_zone", kFirst},
    {"doNotHyphenateCaps", "do_not_hyphenate_caps", kFirst},
    {"showEnvelope", "show_envelope", kFirst},
    {"summaryLength", "summary_length", kFirst},
    {"clickAndTypeStyle", "click_and_type_style", kFirst},
    {"defaultTableStyle", "default_table_style", kFirst},
    {"evenAndOddHeaders", "even_and_odd_headers", kFirst},
    {"bookFoldRevPrinting", "book_fold_rev_printing", kFirst},
    {"bookFoldPrinting", "book_fold_printing", kFirst},
    {"bookFoldPrintingSheets", "book_fold_printing_sheets", kFirst},
    {"drawingGridHorizontalSpacing", "drawing_grid_horizontal_spacing", kFirst},
    {"drawingGridVerticalSpacing", "drawing_grid_vertical_spacing", kFirst},
    {"displayHorizontalDrawingGridEvery", "display_horizontal_drawing_grid_every", kFirst},
    {"displayVerticalDrawingGridEvery", "display_vertical_drawing_grid_every", kFirst},
    {"doNotUseMarginsForDrawingGridOrigin", "do_not_use_margins_for_drawing_grid_origin", kFirst},
    {"drawingGridHorizontalOrigin", "drawing_grid_horizontal_origin", kFirst},
    {"drawingGridVerticalOrigin", "drawing_grid_vertical_origin", kFirst},
    {"doNotShadeFormData", "do_not_shade_form_data", kFirst},
    {"noPunctuationKerning", "no_punctuation_kerning", kFirst},
    {"characterSpacingControl", "character_spacing_control", kFirst},
    {"printTwoOnOne", "print_two_on_one", kFirst},
    {"strictFirstAndLastChars", "strict_first_and_last_chars", kFirst},
    {"noLineBreaksAfter", "no_line_breaks_after", kFirst},
    {"noLineBreaksBefore", "no_line_breaks_before", kFirst},
    {"savePreviewPicture", "save_preview_picture", kFirst},
    {"doNotValidateAgainstSchema", "do_not_validate_against_schema", kFirst},
    {"saveInvalidXml", "save_invalid_xml", kFirst},
    {"ignoreMixedContent", "ignore_mixed_content", kFirst},
    {"alwaysShowPlaceholderText", "always_show_placeholder_text", kFirst},
    {"doNotDemarcateInvalidXml", "do_not_demarcate_invalid_xml", kFirst},
    {"saveXmlDataOnly", "save_xml_data_only", kFirst},
    {"useXSLTWhenSaving", "use_xslt_when_saving", kFirst},
    {"saveThroughXslt", "save_through_xslt", kFirst},
    {"showXMLTags", "show_xml_tags", kFirst},
    {"alwaysMergeEmptyNamespace", "always_merge_empty_namespace", kFirst},
    {"updateFields", "update_fields", kFirst},
    {"hdrShapeDefaults", "hdr_shape_defaults", kFirst},
    {"footnotePr", "footnote_pr", kFirst},
    {"endnotePr", "endnote_pr", kFirst},
    {"compat", "compat", kFirst},
    {"docVars", "doc_vars", kFirst},
    {"rsids", "rsids", kFirst},
    {"mathPr", "math_pr", kFirst},
    {"attachedSchema", "attached_schema"},
    {"themeFontLang", "theme_font_lang", kFirst},
    {"clrSchemeMapping", "clr_scheme_mapping", kFirst},
    {"doNotIncludeSubdocsInStats", "do_not_include_subdocs_in_stats", kFirst},
    {"doNotAutoCompressPictures", "do_not_auto_compress_pictures", kFirst},
    {"forceUpgrade", "force_upgrade", kFirst},
    {"captions", "captions", kFirst},
    {"readModeInkLockDown", "read_mode_ink_lock_down", kFirst},
    {"smartTagType", "smart_tag_type", false, "url"},
    {"schemaLibrary", "schema_library", kFirst},
    {"shapeDefaults", "shape_defaults", kFirst},
    {"doNotEmbedSmartTags", "do_not_embed_smart_tags", kFirst},
    {"decimalSymbol", "decimal_symbol", kFirst},
    {"listSeparator", "list_separator", kFirst},
    {"conflictMode", "conflict_mode", kFirst},
    {"docId", "doc_id", kFirst},
    {"docId", "doc_id_same", kFirst},  // The one of the later namespace.
    {"discardImageEditingData", "discard_image_editing_data", kFirst},
    {"defaultImageDpi", "default_image_dpi", kFirst},
    {"chartTrackingRefBased", "chart_tracking_ref_based", kFirst},
};
// The one record here that has both attributes and children, so it is written out instead of going
// through the macros below. Its single attribute rule names no attribute: "layout.val" is a path
// into the nested layout message, and its value is the constant "paged", not something read from
// w:settings.
const RecordSpec kSettingsRecord{.prototype = &PrototypeOf<model::CTSettings>,
                                 .attributes = kSettings,
                                 .children = kSettingsChildren};

// ---- How the document is shown and proofed ----

constexpr AttributeRule kView[] = {{kVal, "val", Conversion::kEnum}};
// The kind of zoom and its percentage are separate attributes with separate fields, and neither
// has a fallback text.
constexpr AttributeRule kZoom[] = {{kVal, "val", Conversion::kEnum},
                                   {W("percent"), "percent", Conversion::kPercent}};
// Five independent flags. None has a fallback text, so this table supplies no value for a flag
// that the element leaves out.
constexpr AttributeRule kRevisionView[] = {
    {W("markup"), "markup", Conversion::kOnOff},
    {W("comments"), "comments", Conversion::kOnOff},
    {W("insDel"), "ins_del", Conversion::kOnOff},
    {W("formatting"), "formatting", Conversion::kOnOff},
    {W("inkAnnotations"), "ink_annotations", Conversion::kOnOff},
};
// Three kinds of value in one element: a flag, two whole numbers and a percentage. Each needs its
// own conversion, so the rules can't be folded into one of the shared single-value tables.
constexpr AttributeRule kInkLockDown[] = {
    {W("actualPg"), "actual_pg", Conversion::kOnOff},
    {W("w"), "w", Conversion::kInt32},
    {W("h"), "h", Conversion::kInt32},
    {W("fontSz"), "font_sz", Conversion::kPercent},
};
// Proofing that nothing says is still to be done.
constexpr AttributeRule kProof[] = {
    {W("spelling"), "spelling", Conversion::kEnum, nullptr, "dirty"},
    {W("grammar"), "grammar", Conversion::kEnum, nullptr, "dirty"},
};

// ---- Styles, typography and smart tags ----

constexpr AttributeRule kStylePaneFilter[] = {
    {W("allStyles"), "all_styles", Conversion::kOnOff},
    {W("customStyles"), "custom_styles", Conversion::kOnOff},
    {W("latentStyles"), "latent_styles", Conversion::kOnOff},
    {W("stylesInUse"), "styles_in_use", Conversion::kOnOff},
    {W("headingStyles"), "heading_styles", Conversion::kOnOff},
    {W("numberingStyles"), "numbering_styles", Conversion::kOnOff},
    {W("tableStyles"), "table_styles", Conversion::kOnOff},
    {W("directFormattingOnRuns"), "direct_formatting_on_runs", Conversion::kOnOff},
    {W("directFormattingOnParagraphs"), "direct_formatting_on_paragraphs", Conversion::kOnOff},
    {W("directFormattingOnNumbering"), "direct_formatting_on_numbering", Conversion::kOnOff},
    {W("directFormattingOnTables"), "direct_formatting_on_tables", Conversion::kOnOff},
    {W("clearFormatting"), "clear_formatting", Conversion::kOnOff},
    {W("top3HeadingStyles"), "top3_heading_styles", Conversion::kOnOff},
    {W("visibleStyles"), "visible_styles", Conversion::kOnOff},
    {W("alternateStyleNames"), "alternate_style_names", Conversion::kOnOff},
    {kVal, "val"},
};
// Same shape as the proofing rules: nullptr in the fourth place and the fallback text in the
// fifth. The fallback goes through as the name of an enum value, so it has to be spelled as the
// file format spells it.
constexpr AttributeRule kStyleSort[] = {{kVal, "val", Conversion::kEnum, nullptr, "default"}};
// Serves both noLineBreaksAfter and noLineBreaksBefore. The two give the same message type, and
// only their rules in kSettingsChildren keep them apart, by sending them to different fields.
constexpr AttributeRule kKinsoku[] = {{W("lang"), "lang"}, {kVal, "val"}};
// The field vendor_id is also the key that kSettingsChildren uses for activeWritingStyle, so
// renaming it here means changing it there. The "0" of nlCheck stands in the fourth place, where
// kSettings has "paged" and kTrue has "1", and not in the fifth, where kProof keeps its fallback.
constexpr AttributeRule kWritingStyle[] = {
    {W("lang"), "lang"},
    {W("vendorID"), "vendor_id"},
    {W("dllVersion"), "dll_version"},
    {W("nlCheck"), "nl_check", Conversion::kOnOff, "0"},
    {W("checkStyle"), "check_style", Conversion::kOnOff},
    {W("appName"), "app_name"},
};
// All three are kept as text. The field url is the key that the smartTagType rule in
// kSettingsChildren names, so the two spellings have to agree.
constexpr AttributeRule kSmartTagType[] = {
    {W("namespaceuri"), "namespaceuri"}, {kName, "name"}, {W("url"), "url"}};
// An r:id has meaning only together with the relationships of the part that holds it, so it goes
// through kPartId instead of being kept as text. The solution id is ordinary text and needs no
// conversion.
constexpr AttributeRule kSaveThroughXslt[] = {{R("id"), "id", Conversion::kPartId},
                                              {W("solutionID"), "solution_id"}};
// For an element that consists of nothing but a relationship, here attachedTemplate. It uses the
// same conversion as the id in kSaveThroughXslt, so the two should change together.
constexpr AttributeRule kRelationship[] = {{R("id"), "id", Conversion::kPartId}};
// The fallback in the fifth place means that a characterSpacingControl that says nothing usable
// compresses nothing.
constexpr AttributeRule kCharacterSpacing[] = {
    {kVal, "val", Conversion::kEnum, nullptr, "doNotCompress"}};
// A role that names no index keeps the one of its own name.
constexpr AttributeRule kColorSchemeMapping[] = {
    {W("bg1"), "bg1", Conversion::kEnum, nullptr, "light1"},
    {W("t1"), "t1", Conversion::kEnum, nullptr, "dark1"},
    {W("bg2"), "bg2", Conversion::kEnum, nullptr, "light2"},
    {W("t2"), "t2", Conversion::kEnum, nullptr, "dark2"},
    {W("accent1"), "accent1", Conversion::kEnum, nullptr, "accent1"},
    {W("accent2"), "accent2", Conversion::kEnum, nullptr, "accent2"},
    {W("accent3"), "accent3", Conversion::kEnum, nullptr, "accent3"},
    {W("accent4"), "accent4", Conversion::kEnum, nullptr, "accent4"},
    {W("accent5"), "accent5", Conversion::kEnum, nullptr, "accent5"},
    {W("accent6"), "accent6", Conversion::kEnum, nullptr, "accent6"},
    {W("hyperlink"), "hyperlink", Conversion::kEnum, nullptr, "hyperlink"},
    {W("followedHyperlink"), "followed_hyperlink", Conversion::kEnum, nullptr, "followedHyperlink"},
};

// ---- Measures and numbers ----

constexpr AttributeRule kTwips[] = {{kVal, "val", Conversion::kDecimalTwips}};
// The vertical grid spacing alone may be negative.
constexpr AttributeRule kSignedTwips[] = {{kVal, "val", Conversion::kSignedDecimalTwips}};
// Reads the one value of summaryLength. It goes through the percentage conversion, as the percent
// of w:zoom does, and not through the plain number record that the elements in
// kDecimalNumberElements share.
constexpr AttributeRule kPercent[] = {{kVal, "val", Conversion::kPercent}};
// Names no conversion, so the value is taken as text. Only documentType uses it here; the elements
// in kStringElements have the shared string record instead.
constexpr AttributeRule kText[] = {{kVal, "val"}};
// An empty w:forceUpgrade says true.
constexpr AttributeRule kTrue[] = {{{}, "value", Conversion::kOnOff, "1"}};

// ---- Compatibility, variables, revision ids and captions ----

constexpr ChildRule kCompat[] = {
    {"useSingleBorderforContiguousCells", "use_single_borderfor_contiguous_cells", kFirst},
    {"wpJustification", "wp_justification", kFirst},
    {"noTabHangInd", "no_tab_hang_ind", kFirst},
    {"noLeading", "no_leading", kFirst},
    {"spaceForUL", "space_for_ul", kFirst},
    {"noColumnBalance", "no_column_balance", kFirst},
    {"balanceSingleByteDoubleByteWidth", "balance_single_byte_double_byte_width", kFirst},
    {"noExtraLineSpacing", "no_extra_line_spacing", kFirst},
    {"doNotLeaveBackslashAlone", "do_not_leave_backslash_alone", kFirst},
    {"ulTrailSpace", "ul_trail_space", kFirst},
    {"doNotExpandShiftReturn", "do_not_expand_shift_return", kFirst},
    {"spacingInWholePoints", "spacing_in_whole_points", kFirst},
    {"lineWrapLikeWord6", "line_wrap_like_word6", kFirst},
    {"printBodyTextBeforeHeader", "print_body_text_before_header", kFirst},
    {"printColBlack", "print_col_black", kFirst},
    {"wpSpaceWidth", "wp_space_width", kFirst},
    {"showBreaksInFrames", "show_breaks_in_frames", kFirst},
    {"subFontBySize", "sub_font_by_size", kFirst},
    {"suppressBottomSpacing", "suppress_bottom_spacing", kFirst},
    {"suppressTopSpacing", "suppress_top_spacing", kFirst},
    {"suppressSpacingAtTopOfPage", "suppress_spacing_at_top_of_page", kFirst},
    {"suppressTopSpacingWP", "suppress_top_spacing_wp", kFirst},
    {"suppressSpBfAfterPgBrk", "suppress_sp_bf_after_pg_brk", kFirst},
    {"swapBordersFacingPages", "swap_borders_facing_pages", kFirst},
    {"convMailMergeEsc", "conv_mail_merge_esc", kFirst},
    {"truncateFontHeightsLikeWP6", "truncate_font_heights_like_w_p6", kFirst},
    {"mwSmallCaps", "mw_small_caps", kFirst},
    {"usePrinterMetrics", "use_printer_metrics", kFirst},
    {"doNotSuppressParagraphBorders", "do_not_suppress_paragraph_borders", kFirst},
    {"wrapTrailSpaces", "wrap_trail_spaces", kFirst},
    {"footnoteLayoutLikeWW8", "footnote_layout_like_w_w8", kFirst},
    {"shapeLayoutLikeWW8", "shape_layout_like_w_w8", kFirst},
    {"alignTablesRowByRow", "align_tables_row_by_row", kFirst},
    {"forgetLastTabAlignment", "forget_last_tab_alignment", kFirst},
    {"adjustLineHeightInTable", "adjust_line_height_in_table", kFirst},
    {"autoSpaceLikeWord95", "auto_space_like_word95", kFirst},
    {"noSpaceRaiseLower", "no_space_raise_lower", kFirst},
    {"doNotUseHTMLParagraphAutoSpacing", "do_not_use_html_paragraph_auto_spacing", kFirst},
    {"layoutRawTableWidth", "layout_raw_table_width", kFirst},
    {"layoutTableRowsApart", "layout_table_rows_apart", kFirst},
    {"useWord97LineBreakRules", "use_word97_line_break_rules", kFirst},
    {"doNotBreakWrappedTables", "do_not_break_wrapped_tables", kFirst},
    {"doNotSnapToGridInCell", "do_not_snap_to_grid_in_cell", kFirst},
    {"selectFldWithFirstOrLastChar", "select_fld_with_first_or_last_char", kFirst},
    {"applyBreakingRules", "apply_breaking_rules", kFirst},
    {"doNotWrapTextWithPunct", "do_not_wrap_text_with_punct", kFirst},
    {"doNotUseEastAsianBreakRules", "do_not_use_east_asian_break_rules", kFirst},
    {"useWord2002TableStyleRules", "use_word2002_table_style_rules", kFirst},
    {"growAutofit", "grow_autofit", kFirst},
    {"useFELayout", "use_fe_layout", kFirst},
    {"useNormalStyleForList", "use_normal_style_for_list", kFirst},
    {"doNotUseIndentAsNumberingTabStop", "do_not_use_indent_as_numbering_tab_stop", kFirst},
    {"useAltKinsokuLineBreakRules", "use_alt_kinsoku_line_break_rules", kFirst},
    {"allowSpaceOfSameStyleInTable", "allow_space_of_same_style_in_table", kFirst},
    {"doNotSuppressIndentation", "do_not_suppress_indentation", kFirst},
    {"doNotAutofitConstrainedTables", "do_not_autofit_constrained_tables", kFirst},
    {"autofitToFirstFixedWidthCell", "autofit_to_first_fixed_width_cell", kFirst},
    {"underlineTabInNumList", "underline_tab_in_num_list", kFirst},
    {"displayHangulFixedWidth", "display_hangul_fixed_width", kFirst},
    {"splitPgBreakAndParaMark", "split_pg_break_and_para_mark", kFirst},
    {"doNotVertAlignCellWithSp", "do_not_vert_align_cell_with_sp", kFirst},
    {"doNotBreakConstrainedForcedTable", "do_not_break_constrained_forced_table", kFirst},
    {"doNotVertAlignInTxbx", "do_not_vert_align_in_txbx", kFirst},
    {"useAnsiKerningPairs", "use_ansi_kerning_pairs", kFirst},
    {"cachedColBalance", "cached_col_balance", kFirst},
    {"compatSetting", "compat_setting", false, "name"},
};
// The field name is the key that the last rule of kCompat compares, and the uri takes no part in
// it. Of two entries with the same name the first stays, even where their values differ.
constexpr AttributeRule kCompatSetting[] = {{kName, "name"}, {W("uri"), "uri"}, {kVal, "val"}};
// The fourth member is a field of the child's message, not an XML attribute. With w:docVar "a" =
// "1", then "b" = "2", then "a" = "3", the list ends up with a = 1 and b = 2.
constexpr ChildRule kDocVars[] = {{"docVar", "doc_var", false, "name"}};
// Has to fill name, since kDocVars tells the variables apart by that field.
constexpr AttributeRule kDocVar[] = {{kName, "name"}, {kVal, "val"}};
// The root is a single value, so its first entry counts. The others form a list with neither
// kFirst nor a key, so an id that occurs twice is kept twice. Both elements are read by
// kLongHexRecord.
constexpr ChildRule kRsids[] = {{"rsidRoot", "rsid_root", kFirst}, {"rsid", "rsid"}};
// Accepts a value such as "00A1B2C3". Together with needs_every_value in kLongHexRecord, an entry
// such as "A1B2" is dropped on its own, while the ids around it stay.
constexpr AttributeRule kLongHex[] = {{kVal, "val", Conversion::kLongHex}};
// Captions are keyed by name, but the autoCaptions element is a single container: its first
// occurrence counts, and the entries inside it are keyed in turn by kAutoCaptions.
constexpr ChildRule kCaptions[] = {{"caption", "caption", false, "name"},
                                   {"autoCaptions", "auto_captions", kFirst}};
// The name is the key for kCaptions. The other attributes have no fallback text, so what a caption
// leaves out isn't filled in from this table.
constexpr AttributeRule kCaption[] = {
    {kName, "name"},
    {W("pos"), "pos", Conversion::kEnum},
    {W("chapNum"), "chap_num", Conversion::kOnOff},
    {W("heading"), "heading", Conversion::kInt32},
    {W("noLabel"), "no_label", Conversion::kOnOff},
    {W("numFmt"), "num_fmt", Conversion::kEnum},
    {W("sep"), "sep", Conversion::kEnum},
};
// Keyed like the captions themselves, but within its own list: an automatic caption and a caption
// may have the same name without one displacing the other.
constexpr ChildRule kAutoCaptions[] = {{"autoCaption", "auto_caption", false, "name"}};
// Here caption is an attribute with plain text, not the element w:caption that kCaptions collects.
// Only name takes part in the key.
constexpr AttributeRule kAutoCaption[] = {{kName, "name"}, {W("caption"), "caption"}};

// Declares a record for an element that has attributes and no children of interest. The macro puts
// model:: in front of the type, so it can't serve a message from another namespace; kTrueRecord,
// which fills a protobuf BoolValue, is written out for that reason. The semicolon is part of the
// expansion, which is why the uses below have none.
#define BREVANE_RECORD(spec, type, attrs) \
  const RecordSpec spec{.prototype = &PrototypeOf<model::type>, .attributes = attrs};
// The counterpart for an element that only holds others: no attribute is read, and the child rules
// say where its entries go. An element with both attributes and children fits neither macro and is
// written out, as kSettingsRecord is.
#define BREVANE_PARENT(spec, type, kids) \
  const RecordSpec spec{.prototype = &PrototypeOf<model::type>, .attributes = {}, .children = kids};
// A record ties a message type to the rules that fill it, and the field names in those rules must
// be fields of that type. They are plain strings, so the compiler doesn't notice a misspelled one.
// CTTwipsMeasurePrecise appears twice, because the signed and the unsigned measures differ only in
// their conversion, not in the message they fill.
BREVANE_RECORD(kViewRecord, CTView, kView)
BREVANE_RECORD(kZoomRecord, CTZoom, kZoom)
BREVANE_RECORD(kRevisionViewRecord, CTTrackChangesView, kRevisionView)
BREVANE_RECORD(kInkLockDownRecord, CTReadingModeInkLockDown, kInkLockDown)
BREVANE_RECORD(kProofRecord, CTProof, kProof)
BREVANE_RECORD(kStylePaneFilterRecord, CTStylePaneFilter, kStylePaneFilter)
BREVANE_RECORD(kStyleSortRecord, CTStyleSort, kStyleSort)
BREVANE_RECORD(kKinsokuRecord, CTKinsokuWml, kKinsoku)
BREVANE_RECORD(kWritingStyleRecord, CTWritingStyle, kWritingStyle)
BREVANE_RECORD(kSmartTagTypeRecord, CTSmartTagTypeWml, kSmartTagType)
BREVANE_RECORD(kSaveThroughXsltRecord, CTSaveThroughXslt, kSaveThroughXslt)
BREVANE_RECORD(kRelationshipRecord, CTRelWml, kRelationship)
BREVANE_RECORD(kCharacterSpacingRecord, CTCharacterSpacing, kCharacterSpacing)
BREVANE_RECORD(kColorSchemeMappingRecord, CTColorSchemeMapping, kColorSchemeMapping)
BREVANE_RECORD(kTwipsRecord, CTTwipsMeasurePrecise, kTwips)
BREVANE_RECORD(kSignedTwipsRecord, CTTwipsMeasurePrecise, kSignedTwips)
BREVANE_RECORD(kPercentRecord, CTDecimalNumberOrPrecent, kPercent)
BREVANE_RECORD(kDocTypeRecord, CTDocType, kText)
BREVANE_RECORD(kCompatSettingRecord, CTCompatSetting, kCompatSetting)
BREVANE_RECORD(kDocVarRecord, CTDocVar, kDocVar)
// A revision id without a value of eight hexadecimal digits names no revision, and would be
// written back as an empty w:rsid, which the schema forbids: it is left out. It does not fail the
// settings, which would lose all that follows it.
const RecordSpec kLongHexRecord{.prototype = &PrototypeOf<model::CTLongHexNumber>,
                                .attributes = kLongHex,
                                .needs_every_value = true};
// The records for captions come in two layers: kCaptionsRecord holds captions and one
// kAutoCaptionsRecord, which holds the automatic ones. Each layer needs its own row in kRows as
// well, as the child rules only place a message that a row has already read.
BREVANE_RECORD(kCaptionRecord, CTCaption, kCaption)
BREVANE_RECORD(kAutoCaptionRecord, CTAutoCaption, kAutoCaption)
BREVANE_PARENT(kCompatRecord, CTCompat, kCompat)
BREVANE_PARENT(kDocVarsRecord, CTDocVars, kDocVars)
BREVANE_PARENT(kRsidsRecord, CTDocRsids, kRsids)
BREVANE_PARENT(kCaptionsRecord, CTCaptions, kCaptions)
BREVANE_PARENT(kAutoCaptionsRecord, CTAutoCaptions, kAutoCaptions)
#undef BREVANE_RECORD
const RecordSpec kTrueRecord{.prototype = &PrototypeOf<google::protobuf::BoolValue>,
                             .attributes = kTrue};
#undef BREVANE_PARENT

// Elements of the main namespace whose whole content is one on/off value. Settings come first, up
// to doNotEmbedSmartTags; from useSingleBorderforContiguousCells on they are children of w:compat,
// with their rules in kCompat. Which parent an element belongs to is not recorded here. A new flag
// needs its name in this list and a rule in kSettingsChildren or kCompat. Flags of later
// namespaces, such as chartTrackingRefBased, can't stand here, because SettingsRows gives every
// name in the list the namespace kW.
constexpr std::string_view kOnOffElements[] = {
    "removePersonalInformation",
    "removeDateAndTime",
    "doNotDisplayPageBoundaries",
    "displayBackgroundShape",
    "printPostScriptOverText",
    "printFractionalCharacterWidth",
    "printFormsData",
    "embedTrueTypeFonts",
    "embedSystemFonts",
    "saveSubsetFonts",
    "saveFormsData",
    "mirrorMargins",
    "alignBordersAndEdges",
    "bordersDoNotSurroundHeader",
    "bordersDoNotSurroundFooter",
    "gutterAtTop",
    "hideSpellingErrors",
    "hideGrammaticalErrors",
    "formsDesign",
    "linkStyles",
    "trackRevisions",
    "doNotTrackMoves",
    "doNotTrackFormatting",
    "autoFormatOverride",
    "styleLockTheme",
    "styleLockQFSet",
    "autoHyphenation",
    "doNotHyphenateCaps",
    "showEnvelope",
    "evenAndOddHeaders",
    "bookFoldRevPrinting",
    "bookFoldPrinting",
    "doNotUseMarginsForDrawingGridOrigin",
    "doNotShadeFormData",
    "noPunctuationKerning",
    "printTwoOnOne",
    "strictFirstAndLastChars",
    "savePreviewPicture",
    "doNotValidateAgainstSchema",
    "saveInvalidXml",
    "ignoreMixedContent",
    "alwaysShowPlaceholderText",
    "doNotDemarcateInvalidXml",
    "saveXmlDataOnly",
    "useXSLTWhenSaving",
    "showXMLTags",
    "alwaysMergeEmptyNamespace",
    "updateFields",
    "doNotIncludeSubdocsInStats",
    "doNotAutoCompressPictures",
    "doNotEmbedSmartTags",
    "useSingleBorderforContiguousCells",
    "wpJustification",
    "noTabHangInd",
    "noLeading",
    "spaceForUL",
    "noColumnBalance",
    "balanceSingleByteDoubleByteWidth",
    "noExtraLineSpacing",
    "doNotLeaveBackslashAlone",
    "ulTrailSpace",
    "doNotExpandShiftReturn",
    "spacingInWholePoints",
    "lineWrapLikeWord6",
    "printBodyTextBeforeHeader",
    "printColBlack",
    "wpSpaceWidth",
    "showBreaksInFrames",
    "subFontBySize",
    "suppressBottomSpacing",
    "suppressTopSpacing",
    "suppressSpacingAtTopOfPage",
    "suppressTopSpacingWP",
    "suppressSpBfAfterPgBrk",
    "swapBordersFacingPages",
    "convMailMergeEsc",
    "truncateFontHeightsLikeWP6",
    "mwSmallCaps",
    "usePrinterMetrics",
    "doNotSuppressParagraphBorders",
    "wrapTrailSpaces",
    "footnoteLayoutLikeWW8",
    "shapeLayoutLikeWW8",
    "alignTablesRowByRow",
    "forgetLastTabAlignment",
    "adjustLineHeightInTable",
    "autoSpaceLikeWord95",
    "noSpaceRaiseLower",
    "doNotUseHTMLParagraphAutoSpacing",
    "layoutRawTableWidth",
    "layoutTableRowsApart",
    "useWord97LineBreakRules",
    "doNotBreakWrappedTables",
    "doNotSnapToGridInCell",
    "selectFldWithFirstOrLastChar",
    "applyBreakingRules",
    "doNotWrapTextWithPunct",
    "doNotUseEastAsianBreakRules",
    "useWord2002TableStyleRules",
    "growAutofit",
    "useFELayout",
    "useNormalStyleForList",
    "doNotUseIndentAsNumberingTabStop",
    "useAltKinsokuLineBreakRules",
    "allowSpaceOfSameStyleInTable",
    "doNotSuppressIndentation",
    "doNotAutofitConstrainedTables",
    "autofitToFirstFixedWidthCell",
    "underlineTabInNumList",
    "displayHangulFixedWidth",
    "splitPgBreakAndParaMark",
    "doNotVertAlignCellWithSp",
    "doNotBreakConstrainedForcedTable",
    "doNotVertAlignInTxbx",
    "useAnsiKerningPairs",
    "cachedColBalance",
};
// Measures that share the unsigned conversion. The vertical grid spacing is left out on purpose of
// this list: it needs the signed one and has its own row in kRows, although the vertical grid
// origin does stand here.
constexpr std::string_view kTwipsElements[] = {
    "defaultTabStop", "hyphenationZone", "drawingGridHorizontalSpacing",
    "drawingGridHorizontalOrigin", "drawingGridVerticalOrigin"};
// Plain whole numbers. The two grid entries count grid lines between those displayed, unlike the
// grid spacings and origins, which are lengths and go through the twips records.
constexpr std::string_view kDecimalNumberElements[] = {
    "consecutiveHyphenLimit", "bookFoldPrintingSheets", "displayHorizontalDrawingGridEvery",
    "displayVerticalDrawingGridEvery"};
// The three are read alike, yet they are stored differently: decimalSymbol and listSeparator are
// single settings of which the first counts, while attachedSchema is a list that keeps every
// entry. That difference lies in kSettingsChildren alone.
constexpr std::string_view kStringElements[] = {"decimalSymbol", "listSeparator", "attachedSchema"};

// Being constexpr, the lookup of the prefix runs while compiling and costs nothing at run time.
constexpr std::string_view kW14 = MainUriOfPrefix("w14");
// The name docId occurs in both later namespaces with different content: a long hexadecimal number
// under w14 and a GUID under w15. The namespace in the row is therefore what chooses the right
// message type, and kSettingsChildren has a separate field for each of the two.
constexpr std::string_view kW15 = MainUriOfPrefix("w15");

// A row maps a namespace and an element name to the way the element is read, and says nothing
// about its parent; the child rules do that. RecordRow reads through the rule tables above,
// MappedRow takes a message type and needs no rules from this file. Some specs used here, such as
// kStyleReferenceRecord, kLanguageRecord and kOnOffRecord, are shared ones from the included
// headers, so a change to them reaches further than the settings. Elements whose only difference
// is their name stand in the lists above and are added in SettingsRows.
const ElementRow kRows[] = {
    RecordRow(kW, "settings", kSettingsRecord),
    RecordRow(kW, "view", kViewRecord),
    RecordRow(kW, "zoom", kZoomRecord),
    RecordRow(kW, "revisionView", kRevisionViewRecord),
    RecordRow(kW, "readModeInkLockDown", kInkLockDownRecord),
    RecordRow(kW, "proofState", kProofRecord),
    RecordRow(kW, "stylePaneFormatFilter", kStylePaneFilterRecord),
    RecordRow(kW, "stylePaneSortMethod", kStyleSortRecord),
    RecordRow(kW, "noLineBreaksAfter", kKinsokuRecord),
    RecordRow(kW, "noLineBreaksBefore", kKinsokuRecord),
    RecordRow(kW, "activeWritingStyle", kWritingStyleRecord),
    RecordRow(kW, "smartTagType", kSmartTagTypeRecord),
    RecordRow(kW, "saveThroughXslt", kSaveThroughXsltRecord),
    RecordRow(kW, "attachedTemplate", kRelationshipRecord),
    RecordRow(kW, "documentType", kDocTypeRecord),
    RecordRow(kW, "characterSpacingControl", kCharacterSpacingRecord),
    RecordRow(kW, "clrSchemeMapping", kColorSchemeMappingRecord),
    RecordRow(kW, "drawingGridVerticalSpacing", kSignedTwipsRecord),
    RecordRow(kW, "summaryLength", kPercentRecord),
    RecordRow(kW, "clickAndTypeStyle", kStyleReferenceRecord),
    RecordRow(kW, "defaultTableStyle", kStyleReferenceRecord),
    RecordRow(kW, "themeFontLang", kLanguageRecord),
    RecordRow(kW, "forceUpgrade", kTrueRecord),
    RecordRow(kW, "compat", kCompatRecord),
    RecordRow(kW, "compatSetting", kCompatSettingRecord),
    RecordRow(kW, "docVars", kDocVarsRecord),
    RecordRow(kW, "docVar", kDocVarRecord),
    RecordRow(kW, "rsids", kRsidsRecord),
    RecordRow(kW, "rsidRoot", kLongHexRecord),
    RecordRow(kW, "rsid", kLongHexRecord),
    RecordRow(kW, "captions", kCaptionsRecord),
    RecordRow(kW, "caption", kCaptionRecord),
    RecordRow(kW, "autoCaptions", kAutoCaptionsRecord),
    RecordRow(kW, "autoCaption", kAutoCaptionRecord),
    // Read whole.
    MappedRow<model::CTWriteProtection>(kW, "writeProtection"),
    MappedRow<model::CTDocProtect>(kW, "documentProtection"),
    MappedRow<model::CTMailMerge>(kW, "mailMerge"),
    MappedRow<model::CTShapeDefaultsWml>(kW, "hdrShapeDefaults"),
    MappedRow<model::CTShapeDefaultsWml>(kW, "shapeDefaults"),
    MappedRow<model::CTFtnDocProps>(kW, "footnotePr"),
    MappedRow<model::CTEdnDocProps>(kW, "endnotePr"),
    MappedRow<model::CTMathPr>(xmlns::kM, "mathPr"),
    MappedRow<model::CTSchemaLibrary>(MainUriOfPrefix("sl"), "schemaLibrary"),
    MappedRow<model::CTOnOffMsW14>(kW14, "conflictMode"),
    MappedRow<model::CTLongHexNumberMsW14>(kW14, "docId"),
    MappedRow<model::CTOnOffMsW14>(kW14, "discardImageEditingData"),
    MappedRow<model::CTDefaultImageDpiMsW14>(kW14, "defaultImageDpi"),
    MappedRow<model::CTGuidMsW15>(kW15, "docId"),
    RecordRow(kW15, "chartTrackingRefBased", kOnOffRecord),
};

}  // namespace

// Gives the flags of w:settings and w:compat together, in the order of the list, as bare local
// names of the main namespace. The span views a constant array, so it stays valid for the whole
// run. chartTrackingRefBased is an on/off element too but isn't among them.
std::span<const std::string_view> SettingsOnOffElements() { return kOnOffElements; }

// The complete table: the rows written out in kRows, followed by one row for each name in the four
// lists. The span points into a static vector that nothing changes after it is built, so callers
// may hold on to it.
std::span<const ElementRow> SettingsRows() {
  // Built on the first call and only once, even when several threads make that call together, as
  // the language guarantees for a local static.
  static const std::vector<ElementRow> kAll = [] {
    std::vector<ElementRow> rows(std::begin(kRows), std::end(kRows));
    // The spec is taken by reference, so that a row is made from the long-lived record itself and
    // not from a parameter that is gone when the call returns. The names are views of string
    // literals and last just as long.
    const auto add = [&](std::span<const std::string_view> names, const RecordSpec& spec) {
      for (const std::string_view name : names) rows.push_back(RecordRow(kW, name, spec));
    };
    // Each list goes with the one record that fits its elements: "autoHyphenation" becomes
    // RecordRow(kW, "autoHyphenation", kOnOffRecord), just as if it were written out in kRows. A
    // name belongs either in kRows or in a single list; a second entry would make two rows for the
    // same element, with possibly different readers.
    add(kOnOffElements, kOnOffRecord);
    add(kTwipsElements, kTwipsRecord);
    add(kDecimalNumberElements, kDecimalNumberRecord);
    add(kStringElements, kStringRecord);
    return rows;
  }();
  return kAll;
}

}  // namespace brevane::docs::ooxml::importer::doc
