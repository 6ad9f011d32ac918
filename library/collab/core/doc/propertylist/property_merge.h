// The fields of the property messages that the lists merge most often, for the merges written per
// type in property_merge.cc.
#pragma once

namespace brevane::docs::model {
// The declaration is enough, as SameRunProperties() takes references and the macros below are mere
// text until they are expanded. A file that expands them needs the full types of word.pb.h.
class CTRPrWml;
}  // namespace brevane::docs::model

namespace brevane::docs::core::doc::propertylist {

// Whether the two serialize to the same bytes, which for run properties, holding no maps, is
// whether they are equal. Several times faster than comparing the bytes.
bool SameRunProperties(const model::CTRPrWml& a, const model::CTRPrWml& b);

}  // namespace brevane::docs::core::doc::propertylist

// Calls T(type) for each message type that has a merge and a check of its companions of its own,
// the parts before the wholes. A part of a type not listed is walked by reflection for its
// companions wherever a value sets it, a cost for each first value of a place.
#define BREVANE_MERGED_TYPES(T) \
  T(CTOnOffWml)                 \
  T(CTStringWml)                \
  T(CTTwipsMeasurePrecise)      \
  T(CTTextScale)                \
  T(CTDecimalNumber)            \
  T(CTHighlight)                \
  T(CTVerticalAlignRun)         \
  T(CTEm)                       \
  T(CTJc)                       \
  T(CTColorWml)                 \
  T(CTFontsWml)                 \
  T(CTLanguage)                 \
  T(CTUnderline)                \
  T(CTShd)                      \
  T(CTBorderWml)                \
  T(CTSpacing)                  \
  T(CTInd)                      \
  T(CTIdString)                 \
  T(CTNumPr)                    \
  T(CTParaRPr)                  \
  T(CTRPrWml)                   \
  T(CTPBdr)                     \
  T(CTPPr)                      \
  T(CTTblWidth)                 \
  T(CTTblLayoutType)            \
  T(CTVMerge)                   \
  T(CTHMerge)                   \
  T(CTTblBorders)               \
  T(CTTblCellMar)               \
  T(CTTblLook)                  \
  T(CTJcTable)                  \
  T(CTTblPr)                    \
  T(CTTblGridCol)               \
  T(CTTblGrid)                  \
  T(CTTbl)                      \
  T(CTTrPr)                     \
  T(CTTcBorders)                \
  T(CTTcMar)                    \
  T(CTVerticalJc)               \
  T(CTTcPr)

// For each type, BREVANE_FIELDS_type(X) calls X(kind, field) for each field that a merge handles,
// in declaration order. The kinds are those of protoutil/typed_merge.h.

// The formatting fields that the run properties of text and of paragraph marks share.
#define BREVANE_RUN_FORMATTING_FIELDS(X) \
  X(MESSAGE, r_style)                    \
  X(MESSAGE, r_fonts)                    \
  X(MESSAGE, b)                          \
  X(MESSAGE, b_cs)                       \
  X(MESSAGE, i)                          \
  X(MESSAGE, i_cs)                       \
  X(MESSAGE, caps)                       \
  X(MESSAGE, small_caps)                 \
  X(MESSAGE, strike)                     \
  X(MESSAGE, dstrike)                    \
  X(MESSAGE, outline)                    \
  X(MESSAGE, shadow)                     \
  X(MESSAGE, emboss)                     \
  X(MESSAGE, imprint)                    \
  X(MESSAGE, no_proof)                   \
  X(MESSAGE, snap_to_grid)               \
  X(MESSAGE, vanish)                     \
  X(MESSAGE, web_hidden)                 \
  X(MESSAGE, color)                      \
  X(MESSAGE, spacing)                    \
  X(MESSAGE, w)                          \
  X(MESSAGE, kern)                       \
  X(MESSAGE, position)                   \
  X(MESSAGE, sz)                         \
  X(MESSAGE, sz_cs)                      \
  X(MESSAGE, highlight)                  \
  X(MESSAGE, u)                          \
  X(MESSAGE, effect)                     \
  X(MESSAGE, bdr)                        \
  X(MESSAGE, shd)                        \
  X(MESSAGE, fit_text)                   \
  X(MESSAGE, vert_align)                 \
  X(MESSAGE, rtl)                        \
  X(MESSAGE, cs)                         \
  X(MESSAGE, em)                         \
  X(MESSAGE, lang)                       \
  X(MESSAGE, east_asian_layout)          \
  X(MESSAGE, spec_vanish)                \
  X(MESSAGE, o_math)

// Names are pasted onto accessors, so each must be spelled as the message's field is. For a
// MESSAGE field `val`, the search for companions calls val_i(), has_val() and val(). If `val` is a
// wrapper and no tag is set, the search ends with false and the value goes without a walk by
// reflection.
#define BREVANE_FIELDS_CTOnOffWml(X) X(MESSAGE, val)

// A type in BREVANE_MERGED_TYPES without a macro of this form does not compile. The reverse
// mistake is silent: a macro whose type is missing from that list is not expanded for it, and the
// type is treated as an unlisted one.
#define BREVANE_FIELDS_CTStringWml(X) X(MESSAGE, val)

#define BREVANE_FIELDS_CTTwipsMeasurePrecise(X) X(MESSAGE, val)

#define BREVANE_FIELDS_CTTextScale(X) X(MESSAGE, val)

// The body equals that of other types with a single field, but the functions are overloads on the
// message type, so each type needs a macro under its own name.
#define BREVANE_FIELDS_CTDecimalNumber(X) X(MESSAGE, val)

// An ENUM field has nothing below it to search: its tag `val_i` alone decides whether it holds a
// companion.
#define BREVANE_FIELDS_CTHighlight(X) X(ENUM, val)

#define BREVANE_FIELDS_CTVerticalAlignRun(X) X(ENUM, val)

#define BREVANE_FIELDS_CTEm(X) X(ENUM, val)

#define BREVANE_FIELDS_CTJc(X) X(ENUM, val)

// The search for companions takes the fields in this order and stops at the first hit. With
// `theme_tint_i` set it passes `val` and `theme_color` and returns true at the third field;
// `theme_shade` is not looked at.
#define BREVANE_FIELDS_CTColorWml(X) \
  X(MESSAGE, val)                    \
  X(ENUM, theme_color)               \
  X(MESSAGE, theme_tint)             \
  X(MESSAGE, theme_shade)

// `cstheme` has no underscore before "theme", unlike its three neighbours, because the pasted
// accessor is cstheme_i(). A font and its theme counterpart, such as `ascii` and `ascii_theme`,
// are separate fields, and handling one does not touch the other.
#define BREVANE_FIELDS_CTFontsWml(X) \
  X(ENUM, hint)                      \
  X(MESSAGE, ascii)                  \
  X(MESSAGE, h_ansi)                 \
  X(MESSAGE, east_asia)              \
  X(MESSAGE, cs)                     \
  X(ENUM, ascii_theme)               \
  X(ENUM, h_ansi_theme)              \
  X(ENUM, east_asia_theme)           \
  X(ENUM, cstheme)

#define BREVANE_FIELDS_CTLanguage(X) \
  X(MESSAGE, val)                    \
  X(MESSAGE, east_asia)              \
  X(MESSAGE, bidi)

// Each field is merged by its own name, with no rule between them. A patch that sets `color` says
// nothing about `theme_color`; to remove the latter as well it has to carry that field's own tag.
#define BREVANE_FIELDS_CTUnderline(X) \
  X(ENUM, val)                        \
  X(MESSAGE, color)                   \
  X(ENUM, theme_color)                \
  X(MESSAGE, theme_tint)              \
  X(MESSAGE, theme_shade)

// The foreground and the fill each have a plain color and three theme fields. All nine fields are
// compared, so two shadings that differ in `theme_fill_shade` alone are not the same.
#define BREVANE_FIELDS_CTShd(X) \
  X(ENUM, val)                  \
  X(MESSAGE, color)             \
  X(ENUM, theme_color)          \
  X(MESSAGE, theme_tint)        \
  X(MESSAGE, theme_shade)       \
  X(MESSAGE, fill)              \
  X(ENUM, theme_fill)           \
  X(MESSAGE, theme_fill_tint)   \
  X(MESSAGE, theme_fill_shade)

#define BREVANE_FIELDS_CTBorderWml(X) \
  X(ENUM, val)                        \
  X(MESSAGE, color)                   \
  X(ENUM, theme_color)                \
  X(MESSAGE, theme_tint)              \
  X(MESSAGE, theme_shade)             \
  X(MESSAGE, sz)                      \
  X(MESSAGE, space)                   \
  X(MESSAGE, shadow)                  \
  X(MESSAGE, frame)

// Run formatting has a field called `spacing` too. Which merge a field gets depends on its message
// type and not on its name, so this list applies only where the type is CTSpacing.
#define BREVANE_FIELDS_CTSpacing(X) \
  X(MESSAGE, before)                \
  X(MESSAGE, before_lines)          \
  X(MESSAGE, before_autospacing)    \
  X(MESSAGE, after)                 \
  X(MESSAGE, after_lines)           \
  X(MESSAGE, after_autospacing)     \
  X(MESSAGE, line)                  \
  X(ENUM, line_rule)

// `start` and `left` are separate fields, as are `end` and `right`, and nothing here maps one to
// the other. A patch that sets `start` leaves an existing `left` in place, so code that reads an
// indent has to expect both. The same holds for `hanging` and `first_line`.
#define BREVANE_FIELDS_CTInd(X) \
  X(MESSAGE, start)             \
  X(MESSAGE, start_chars)       \
  X(MESSAGE, end)               \
  X(MESSAGE, end_chars)         \
  X(MESSAGE, left)              \
  X(MESSAGE, left_chars)        \
  X(MESSAGE, right)             \
  X(MESSAGE, right_chars)       \
  X(MESSAGE, hanging)           \
  X(MESSAGE, hanging_chars)     \
  X(MESSAGE, first_line)        \
  X(MESSAGE, first_line_chars)

#define BREVANE_FIELDS_CTIdString(X) X(MESSAGE, val)

// `ins` can carry the author of a tracked change, which GetAllUserIds() of the paragraph list
// collects. Without it in this list, the generated merge would not carry that author over from a
// patch.
#define BREVANE_FIELDS_CTNumPr(X) \
  X(MESSAGE, ilvl)                \
  X(MESSAGE, num_id)              \
  X(MESSAGE, numbering_change)    \
  X(MESSAGE, ins)

// The 39 shared formatting fields with one field in front and one behind, 41 in all. A formatting
// field added to the shared list is handled for paragraph marks and for text at once, so both
// messages must have it.
#define BREVANE_FIELDS_CTParaRPr(X)      \
  X(MESSAGE, eg_para_r_pr_track_changes) \
  BREVANE_RUN_FORMATTING_FIELDS(X)       \
  X(MESSAGE, r_pr_change)

// SameRunProperties() compares by this list. Unless one side has unknown fields, a field missing
// here is not looked at, and two runs that differ in it alone would count as equal. A new field of
// the message therefore has to be added here along with any code that uses it.
#define BREVANE_FIELDS_CTRPrWml(X) \
  BREVANE_RUN_FORMATTING_FIELDS(X) \
  X(MESSAGE, r_pr_change)          \
  X(MESSAGE, author)               \
  X(SCALAR, is_placeholder)        \
  X(ENUM, br_clear)                \
  X(MESSAGE, ptab)                 \
  X(ENUM, placeholder_type)        \
  X(MESSAGE, m_r_pr)               \
  X(MESSAGE, eg_r_pr_text_effects) \
  X(MESSAGE, eg_r_pr_open_type)

// Written out and not built from BREVANE_SIDE_FIELDS, which would also name `start` and `end`.
#define BREVANE_FIELDS_CTPBdr(X) \
  X(MESSAGE, top)                \
  X(MESSAGE, left)               \
  X(MESSAGE, bottom)             \
  X(MESSAGE, right)              \
  X(MESSAGE, between)            \
  X(MESSAGE, bar)

// The sides of a table's or a cell's margins and borders, in their fields' order.
#define BREVANE_SIDE_FIELDS(X) \
  X(MESSAGE, top)              \
  X(MESSAGE, start)            \
  X(MESSAGE, left)             \
  X(MESSAGE, bottom)           \
  X(MESSAGE, end)              \
  X(MESSAGE, right)

// BREVANE_FIELDS_CTTcBorders expands this list as well, so a field added here must also exist in
// CTTcBorders.
#define BREVANE_FIELDS_CTTblBorders(X) \
  BREVANE_SIDE_FIELDS(X)               \
  X(MESSAGE, inside_h)                 \
  X(MESSAGE, inside_v)

#define BREVANE_FIELDS_CTTblCellMar(X) BREVANE_SIDE_FIELDS(X)

// The eight fields of the table's borders and the two diagonals, ten in all.
#define BREVANE_FIELDS_CTTcBorders(X) \
  BREVANE_FIELDS_CTTblBorders(X) X(MESSAGE, tl2br) X(MESSAGE, tr2bl)

// The same sides as CTTblCellMar, but another message type, which needs its own overloads.
#define BREVANE_FIELDS_CTTcMar(X) BREVANE_SIDE_FIELDS(X)

// `val` is merged like the flags beside it and is not worked out from them: a patch with
// `first_row` alone leaves `val` as it was.
#define BREVANE_FIELDS_CTTblLook(X) \
  X(MESSAGE, first_row)             \
  X(MESSAGE, last_row)              \
  X(MESSAGE, first_column)          \
  X(MESSAGE, last_column)           \
  X(MESSAGE, no_h_band)             \
  X(MESSAGE, no_v_band)             \
  X(MESSAGE, val)

#define BREVANE_FIELDS_CTJcTable(X) X(ENUM, val)

#define BREVANE_FIELDS_CTVerticalJc(X) X(ENUM, val)

// Listed for the search for companions in the elements of `grid_col`, whose merge is left to
// reflection. Without it each column would count as holding a companion, and a table value with
// any column would be walked.
#define BREVANE_FIELDS_CTTblGridCol(X) X(MESSAGE, w)

// One of the five types that property_merge.cc gives a MergePatch() and a DropValueCompanions().
// The flag `is_placeholder` is cleared through its tag: a patch of `bidi {}` with
// `is_placeholder_i: true` turns a placeholder into an entry that holds `bidi { }` alone. An empty
// message such as that `bidi` is a value in its own right and is kept.
#define BREVANE_FIELDS_CTPPr(X)     \
  X(MESSAGE, p_style)               \
  X(MESSAGE, keep_next)             \
  X(MESSAGE, keep_lines)            \
  X(MESSAGE, page_break_before)     \
  X(MESSAGE, frame_pr)              \
  X(MESSAGE, widow_control)         \
  X(MESSAGE, num_pr)                \
  X(MESSAGE, suppress_line_numbers) \
  X(MESSAGE, p_bdr)                 \
  X(MESSAGE, shd)                   \
  X(MESSAGE, tabs)                  \
  X(MESSAGE, suppress_auto_hyphens) \
  X(MESSAGE, kinsoku)               \
  X(MESSAGE, word_wrap)             \
  X(MESSAGE, overflow_punct)        \
  X(MESSAGE, top_line_punct)        \
  X(MESSAGE, auto_space_de)         \
  X(MESSAGE, auto_space_dn)         \
  X(MESSAGE, bidi)                  \
  X(MESSAGE, adjust_right_ind)      \
  X(MESSAGE, snap_to_grid)          \
  X(MESSAGE, spacing)               \
  X(MESSAGE, ind)                   \
  X(MESSAGE, contextual_spacing)    \
  X(MESSAGE, mirror_indents)        \
  X(MESSAGE, suppress_overlap)      \
  X(MESSAGE, jc)                    \
  X(MESSAGE, text_direction)        \
  X(MESSAGE, text_alignment)        \
  X(MESSAGE, textbox_tight_wrap)    \
  X(MESSAGE, outline_lvl)           \
  X(MESSAGE, div_id)                \
  X(MESSAGE, cnf_style)             \
  X(MESSAGE, task_pr)               \
  X(MESSAGE, r_pr_deprecated_1)     \
  X(MESSAGE, sect_pr)               \
  X(MESSAGE, p_pr_change)           \
  X(MESSAGE, hint_type)             \
  X(SCALAR, is_placeholder)         \
  X(MESSAGE, block_quote)           \
  X(MESSAGE, r_pr)                  \
  X(MESSAGE, o_math_para_pr)        \
  X(MESSAGE, is_o_math_para)        \
  X(MESSAGE, para_id)               \
  X(MESSAGE, text_id)               \
  X(MESSAGE, rsid_p)                \
  X(MESSAGE_UNTAGGED, dummy_base_deprecated)

#define BREVANE_FIELDS_CTTblWidth(X) \
  X(MESSAGE, w)                      \
  X(ENUM, type)

#define BREVANE_FIELDS_CTTblLayoutType(X) X(ENUM, type)

#define BREVANE_FIELDS_CTVMerge(X) X(ENUM, val)

#define BREVANE_FIELDS_CTHMerge(X) X(ENUM, val)

// `dummy_base_deprecated` is the one field here without a tag. MESSAGE_UNTAGGED makes the search
// for companions skip the tag and look inside the field; for a field that does have a tag this
// kind would compile and miss it.
#define BREVANE_FIELDS_CTTblPr(X)     \
  X(MESSAGE, tbl_style)               \
  X(MESSAGE, tblp_pr)                 \
  X(MESSAGE, tbl_overlap)             \
  X(MESSAGE, bidi_visual)             \
  X(MESSAGE, tbl_style_row_band_size) \
  X(MESSAGE, tbl_style_col_band_size) \
  X(MESSAGE, tbl_w)                   \
  X(MESSAGE, jc)                      \
  X(MESSAGE, tbl_cell_spacing)        \
  X(MESSAGE, tbl_ind)                 \
  X(MESSAGE, tbl_borders)             \
  X(MESSAGE, shd)                     \
  X(MESSAGE, tbl_layout)              \
  X(MESSAGE, tbl_cell_mar)            \
  X(MESSAGE, tbl_look)                \
  X(MESSAGE, tbl_caption)             \
  X(MESSAGE, tbl_description)         \
  X(MESSAGE, tbl_pr_change)           \
  X(MESSAGE, tbl_grid_deprecated_1)   \
  X(MESSAGE, nesting_level)           \
  X(MESSAGE, is_begin)                \
  X(MESSAGE, tbl_ind_right)           \
  X(MESSAGE_UNTAGGED, dummy_base_deprecated)

// A LIST field has an operation, `grid_col_op`, in place of a tag. The operation is checked before
// the fields of this message are merged, wherever the field stands in the list. The search for
// companions looks at the operation first and then at each element.
#define BREVANE_FIELDS_CTTblGrid(X) \
  X(LIST, grid_col)                 \
  X(MESSAGE, tbl_grid_change)       \
  X(MESSAGE_UNTAGGED, dummy_base_deprecated)

// An element of a type without a list of its own counts as holding a companion, so a single one
// sends the whole table value through DropCompanions(). An empty list without an operation costs
// no more than the test.
#define BREVANE_FIELDS_CTTbl(X)     \
  X(LIST, eg_range_markup_elements) \
  X(MESSAGE, tbl_pr)                \
  X(MESSAGE, tbl_grid)              \
  X(LIST, eg_content_row_content)   \
  X(SCALAR, is_placeholder)

// `ins`, `del` and `tr_pr_change` can each name an author. Fields that a patch leaves out keep
// their value: `ins {}` merged into a placeholder row gives `ins { } is_placeholder: true`.
#define BREVANE_FIELDS_CTTrPr(X) \
  X(MESSAGE, cnf_style)          \
  X(MESSAGE, div_id)             \
  X(MESSAGE, grid_before)        \
  X(MESSAGE, grid_after)         \
  X(MESSAGE, w_before)           \
  X(MESSAGE, w_after)            \
  X(MESSAGE, cant_split)         \
  X(MESSAGE, tr_height)          \
  X(MESSAGE, tbl_header)         \
  X(MESSAGE, tbl_cell_spacing)   \
  X(MESSAGE, jc)                 \
  X(MESSAGE, hidden)             \
  X(MESSAGE, ins)                \
  X(MESSAGE, del)                \
  X(MESSAGE, tr_pr_change)       \
  X(MESSAGE, nesting_level)      \
  X(SCALAR, is_placeholder)      \
  X(MESSAGE_UNTAGGED, dummy_base_deprecated)

// Authors of inserted, deleted and merged cells are found below `eg_cell_markup_elements`, also in
// the old properties inside `tc_pr_change`, so both fields have to stay in this list for a merge
// to carry them over.
#define BREVANE_FIELDS_CTTcPr(X)      \
  X(MESSAGE, cnf_style)               \
  X(MESSAGE, tc_w)                    \
  X(MESSAGE, grid_span)               \
  X(MESSAGE, h_merge)                 \
  X(MESSAGE, v_merge)                 \
  X(MESSAGE, tc_borders)              \
  X(MESSAGE, shd)                     \
  X(MESSAGE, no_wrap)                 \
  X(MESSAGE, tc_mar)                  \
  X(MESSAGE, text_direction)          \
  X(MESSAGE, tc_fit_text)             \
  X(MESSAGE, v_align)                 \
  X(MESSAGE, hide_mark)               \
  X(MESSAGE, headers)                 \
  X(MESSAGE, eg_cell_markup_elements) \
  X(MESSAGE, tc_pr_change)            \
  X(MESSAGE, nesting_level)           \
  X(SCALAR, is_placeholder)           \
  X(MESSAGE_UNTAGGED, dummy_base_deprecated)
