// The rows of tables, rows, cells and the elements of their properties. A property that occurs
// twice counts with its last occurrence.
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_specs.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using namespace element::handler;  // NOLINT: the handler classes and attribute names
using attr::kAuthor;
using attr::kDate;
using attr::kId;
using attr::kVal;
using attr::W;
using google::protobuf::Message;

constexpr std::string_view kW = xmlns::kW;
// Worked out at compile time from the prefix. The row attributes paraId and textId are matched in
// this namespace, not in kW.
constexpr NamespaceId kW14Ns = NamespaceIdOfPrefix("w14");

// ---- Widths ----

// A width in the unit of its type: fiftieths of a percent for "pct", twips otherwise. A number is
// taken as written; a percentage ("100%") and a measure with a unit ("2in") are converted.
void CompleteWidth(Message& record, const TreeNode& element) {
  // The cast holds because CompleteWidth is the finish step of kTblWidthRecord, whose prototype is
  // a CTTblWidth. Nothing here checks the type, so a record of another message must not be given
  // this step.
  auto& width = static_cast<model::CTTblWidth&>(record);
  // A plain number has been taken by the attribute rule already and is left alone: w="2500" with
  // type="pct" stays 2500, which is 50 percent in fiftieths.
  if (width.has_w()) return;
  // The record holds nothing of a text that is no plain number, so the text is read again from the
  // element itself.
  std::optional<std::string_view> text = FindAttribute(element, W("w"));
  if (!text) return;
  if (width.type() != model::STTblWidth_pct) {
    // In twips, "2in" gives 2 * 1440 = 2880. A text that is no measure leaves w unset rather than
    // 0.
    if (const std::optional<double> twips = ConvertMeasure(*text))
      width.mutable_w()->set_value(*twips);
    return;
  }
  constexpr double kFiftieths = 50;
  // Under "pct" only a percentage is converted. A text such as "2in" cannot be told in fiftieths
  // of a percent, so w stays unset.
  if (!text->ends_with('%')) return;
  text->remove_suffix(1);
  // "100%" loses its sign, is read as 100 and becomes 100 * 50 = 5000; "37.5%" becomes 1875.
  if (const std::optional<double> percent = ConvertDouble(*text)) {
    width.mutable_w()->set_value(*percent * kFiftieths);
  }
}

// Both rules must have run before CompleteWidth, which tells by has_w() whether the number was
// taken and picks the unit by the type. The order of the two attributes in the file therefore does
// not matter.
constexpr AttributeRule kWidth[] = {{W("w"), "w", Conversion::kDouble},
                                    {W("type"), "type", Conversion::kEnum}};

// ---- Borders, shading and margins ----

constexpr AttributeRule kBorder[] = {
    {kVal, "val", Conversion::kEnum},
    {W("color"), "color", Conversion::kHexColor},
    {W("themeColor"), "theme_color", Conversion::kEnum},
    {W("themeTint"), "theme_tint"},
    {W("themeShade"), "theme_shade"},
    {W("sz"), "sz", Conversion::kInt32},
    {W("space"), "space", Conversion::kInt32},
    {W("shadow"), "shadow", Conversion::kOnOff},
    {W("frame"), "frame", Conversion::kOnOff},
};
// One record reads all the sides of table and cell borders in kChildRows. The attributes in
// kBorder also feed TableMappingRules, so an on/off flag added there reaches both.
const RecordSpec kBorderRecord{.prototype = &PrototypeOf<model::CTBorderWml>,
                               .attributes = kBorder};

constexpr AttributeRule kShd[] = {
    {kVal, "val", Conversion::kEnum},
    {W("color"), "color", Conversion::kHexColor},
    {W("themeColor"), "theme_color", Conversion::kEnum},
    {W("fill"), "fill", Conversion::kHexColor},
    {W("themeTint"), "theme_tint"},
    {W("themeShade"), "theme_shade"},
    {W("themeFill"), "theme_fill", Conversion::kEnum},
    {W("themeFillTint"), "theme_fill_tint"},
    {W("themeFillShade"), "theme_fill_shade"},
};
// The shading of a table, of a row's exceptions and of a cell is read alike, as kRows matches
// w:shd by its name alone.
const RecordSpec kShdRecord{.prototype = &PrototypeOf<model::CTShd>, .attributes = kShd};

// The sides: the logical start and end are the left and the right.
constexpr ChildRule kTblBorders[] = {
    {"top", "top"},   {"start", "left"},  {"left", "left"},        {"bottom", "bottom"},
    {"end", "right"}, {"right", "right"}, {"insideH", "inside_h"}, {"insideV", "inside_v"},
};
// Cells take the same eight names as tables and the two diagonals besides. A side needs an entry
// here, which names the field, and one under "tcBorders" in kChildRows, which names the record
// that reads it.
constexpr ChildRule kTcBorders[] = {
    {"top", "top"},     {"start", "left"},  {"left", "left"},        {"bottom", "bottom"},
    {"end", "right"},   {"right", "right"}, {"insideH", "inside_h"}, {"insideV", "inside_v"},
    {"tl2br", "tl2br"}, {"tr2bl", "tr2bl"},
};
// The margins of a whole table and of a single cell share these rules. Where a file gives both
// "start" and "left", both go to the field left and the later one counts.
constexpr ChildRule kMargins[] = {
    {"top", "top"},       {"start", "left"}, {"left", "left"},
    {"bottom", "bottom"}, {"end", "right"},  {"right", "right"},
};

const RecordSpec kTblBordersRecord{
    .prototype = &PrototypeOf<model::CTTblBorders>, .attributes = {}, .children = kTblBorders};
const RecordSpec kTcBordersRecord{
    .prototype = &PrototypeOf<model::CTTcBorders>, .attributes = {}, .children = kTcBorders};
// The rules are the same for tblCellMar and tcMar but the messages are of different types, so each
// needs a record with its own prototype.
const RecordSpec kTblCellMarRecord{
    .prototype = &PrototypeOf<model::CTTblCellMar>, .attributes = {}, .children = kMargins};
const RecordSpec kTcMarRecord{
    .prototype = &PrototypeOf<model::CTTcMar>, .attributes = {}, .children = kMargins};

// ---- Which parts of the table style apply ----

// The flags take only "1" and "true". The mask of w:val says those that no attribute gives.
constexpr AttributeRule kTblLook[] = {
    {W("firstRow"), "first_row", Conversion::kStrictOnOff},
    {W("lastRow"), "last_row", Conversion::kStrictOnOff},
    {W("firstColumn"), "first_column", Conversion::kStrictOnOff},
    {W("lastColumn"), "last_column", Conversion::kStrictOnOff},
    {W("noHBand"), "no_h_band", Conversion::kStrictOnOff},
    {W("noVBand"), "no_v_band", Conversion::kStrictOnOff},
    {kVal, "val"},
};

// The flags of the mask; none where it is absent or is no mask.
uint32_t LookMask(const model::CTTblLook& look) {
  // The rule for val names no conversion, so its text is parsed here. It can be read ahead of the
  // has_val() test because a protobuf getter returns a default message for an unset field.
  const std::string& text = look.val().value();
  // At most four digits keep the mask within 16 bits, which has room for the highest flag, 0x0400,
  // and rules out overflow below. A longer text counts as no mask, not as one to cut short.
  if (!look.has_val() || text.empty() || text.size() > 4) return 0;
  uint32_t mask = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    // One wrong character drops the whole mask: "04G0" gives 0, not the flags of the digits before
    // it.
    if (digit < 0) return 0;
    // "04A0" runs through 0, 4, 74 and 1184, which is 0x0400 + 0x0080 + 0x0020: no_v_band,
    // first_column and first_row.
    mask = mask * 16 + static_cast<uint32_t>(digit);
  }
  return mask;
}

// All six flags are set: those that neither an attribute nor the mask gives are false.
void CompleteLook(Message& record, const TreeNode&) {
  // This is the finish step of kTblLookRecord and needs the attributes to be in the record
  // already, since the tests below ask which flags they gave. The cast relies on that record's
  // prototype.
  auto& look = static_cast<model::CTTblLook&>(record);
  const uint32_t mask = LookMask(look);
  struct Flag {
    uint32_t bit;
    google::protobuf::BoolValue* (model::CTTblLook::*field)();
    bool (model::CTTblLook::*has)() const;
  };
  // Each row ties a bit to the accessors of its own field, so that one loop serves all six flags.
  // A new flag needs a row here and a rule in kTblLook.
  static constexpr Flag kFlags[] = {
      {0x0020, &model::CTTblLook::mutable_first_row, &model::CTTblLook::has_first_row},
      {0x0040, &model::CTTblLook::mutable_last_row, &model::CTTblLook::has_last_row},
      {0x0080, &model::CTTblLook::mutable_first_column, &model::CTTblLook::has_first_column},
      {0x0100, &model::CTTblLook::mutable_last_column, &model::CTTblLook::has_last_column},
      {0x0200, &model::CTTblLook::mutable_no_h_band, &model::CTTblLook::has_no_h_band},
      {0x0400, &model::CTTblLook::mutable_no_v_band, &model::CTTblLook::has_no_v_band},
  };
  for (const Flag& flag : kFlags) {
    // An attribute wins over the mask where they differ. With val="04A0" and lastRow="1", last_row
    // stays true although bit 0x0040 is clear, while no_h_band, given by neither, becomes false.
    // The presence test has to come first, because the mutable accessor creates the field.
    if (!(look.*flag.has)()) (look.*flag.field)()->set_value((mask & flag.bit) != 0);
  }
}

// w:val, the twelve flags as one string of digits, is kept beside them where it is one: Word 2007
// writes it alone, and without it the paragraphs, rows and cells of its files would lose which
// parts of their table's style they take. Any other text is left out, as it could not be written.
constexpr AttributeRule kCnf[] = {
    {kVal, "val", Conversion::kCnfBits},
    {W("firstRow"), "first_row", Conversion::kStrictOnOff},
    {W("lastRow"), "last_row", Conversion::kStrictOnOff},
    {W("firstColumn"), "first_column", Conversion::kStrictOnOff},
    {W("lastColumn"), "last_column", Conversion::kStrictOnOff},
    {W("oddVBand"), "odd_v_band", Conversion::kStrictOnOff},
    {W("evenVBand"), "even_v_band", Conversion::kStrictOnOff},
    {W("oddHBand"), "odd_h_band", Conversion::kStrictOnOff},
    {W("evenHBand"), "even_h_band", Conversion::kStrictOnOff},
    {W("firstRowFirstColumn"), "first_row_first_column", Conversion::kStrictOnOff},
    {W("firstRowLastColumn"), "first_row_last_column", Conversion::kStrictOnOff},
    {W("lastRowFirstColumn"), "last_row_first_column", Conversion::kStrictOnOff},
    {W("lastRowLastColumn"), "last_row_last_column", Conversion::kStrictOnOff},
};

// ---- Elements of one or a few values ----

constexpr AttributeRule kEnumVal[] = {{kVal, "val", Conversion::kEnum}};
constexpr AttributeRule kJustification[] = {{kVal, "val", Conversion::kJustification}};
// A vertical merge without a known w:val continues the one above.
constexpr AttributeRule kVMerge[] = {
    {kVal, "val", Conversion::kEnum, nullptr, /*fallback=*/"continue"}};
constexpr AttributeRule kLayout[] = {{W("type"), "type", Conversion::kEnum}};
constexpr AttributeRule kHeight[] = {{kVal, "val", Conversion::kMeasure},
                                     {W("hRule"), "h_rule", Conversion::kEnum}};
// A position may be given as a keyword (tblpXSpec, tblpYSpec) or as a measure (tblpX, tblpY). Each
// has a field of its own, so where a file gives both, neither replaces the other here.
constexpr AttributeRule kFloatingPosition[] = {
    {W("leftFromText"), "left_from_text", Conversion::kMeasure},
    {W("rightFromText"), "right_from_text", Conversion::kMeasure},
    {W("topFromText"), "top_from_text", Conversion::kMeasure},
    {W("bottomFromText"), "bottom_from_text", Conversion::kMeasure},
    {W("vertAnchor"), "vert_anchor", Conversion::kEnum},
    {W("horzAnchor"), "horz_anchor", Conversion::kEnum},
    {W("tblpXSpec"), "tblp_x_spec", Conversion::kEnum},
    {W("tblpX"), "tblp_x", Conversion::kMeasure},
    {W("tblpYSpec"), "tblp_y_spec", Conversion::kEnum},
    {W("tblpY"), "tblp_y", Conversion::kMeasure},
};
// Shared by w:cellIns and w:cellDel and by w:ins and w:del of a row, so a change here touches all
// four.
constexpr AttributeRule kTrackChange[] = {
    {kAuthor, "author"},
    {kDate, "date", Conversion::kTimestamp},
    {kId, "id"},
};
// Here vMerge is an attribute of w:cellMerge, not the element that kVMerge reads, and it has no
// fallback: an unknown value is not turned into "continue".
constexpr AttributeRule kCellMerge[] = {
    {kId, "id"},
    {kAuthor, "author"},
    {kDate, "date"},
    {W("vMerge"), "v_merge", Conversion::kEnum},
    {W("vMergeOrig"), "v_merge_orig", Conversion::kEnum},
};
constexpr AttributeRule kStyleReference[] = {{kVal, "val", Conversion::kStyleId}};
constexpr ChildRule kHeaders[] = {{"header", "header"}};

// Writes a record that has attributes alone; those with children, or with a finish step as
// kTblLookRecord has, are spelled out. The macro brings its own semicolon, so its uses have none.
#define BREVANE_RECORD(spec, type, attrs) \
  const RecordSpec spec{.prototype = &PrototypeOf<model::type>, .attributes = attrs};
BREVANE_RECORD(kCnfRecord, CTCnf, kCnf)
BREVANE_RECORD(kJcTableRecord, CTJcTable, kJustification)
BREVANE_RECORD(kVMergeRecord, CTVMerge, kVMerge)
BREVANE_RECORD(kTextDirectionRecord, CTTextDirection, kEnumVal)
BREVANE_RECORD(kVerticalJcRecord, CTVerticalJc, kEnumVal)
BREVANE_RECORD(kLayoutRecord, CTTblLayoutType, kLayout)
BREVANE_RECORD(kOverlapRecord, CTTblOverlap, kEnumVal)
BREVANE_RECORD(kHeightRecord, CTHeight, kHeight)
BREVANE_RECORD(kFloatingPositionRecord, CTTblPPr, kFloatingPosition)
BREVANE_RECORD(kTrackChangeRecord, CTTrackChange, kTrackChange)
BREVANE_RECORD(kCellMergeRecord, CTCellMergeTrackChange, kCellMerge)
#undef BREVANE_RECORD

const RecordSpec kTblLookRecord{
    .prototype = &PrototypeOf<model::CTTblLook>, .attributes = kTblLook, .finish = &CompleteLook};
const RecordSpec kHeadersRecord{
    .prototype = &PrototypeOf<model::CTHeadersWml>, .attributes = {}, .children = kHeaders};

// ---- Properties ----

// The properties of a table, and the exceptions to them that one row makes, which are the first
// ten.
constexpr ChildRule kTableLevel[] = {
    {"tblPrExChange", "tbl_pr_ex_change"},
    {"tblW", "tbl_w"},
    {"jc", "jc"},
    {"tblCellSpacing", "tbl_cell_spacing"},
    {"tblInd", "tbl_ind"},
    {"tblBorders", "tbl_borders"},
    {"shd", "shd"},
    {"tblLayout", "tbl_layout"},
    {"tblCellMar", "tbl_cell_mar"},
    {"tblLook", "tbl_look"},
    {"tblStyle", "tbl_style"},
    {"tblpPr", "tblp_pr"},
    {"tblOverlap", "tbl_overlap"},
    {"bidiVisual", "bidi_visual"},
    {"tblStyleRowBandSize", "tbl_style_row_band_size"},
    {"tblStyleColBandSize", "tbl_style_col_band_size"},
    {"tblCaption", "tbl_caption"},
    {"tblDescription", "tbl_description"},
    {"tblPrChange", "tbl_pr_change"},
};
// Drops tblPrExChange, which belongs to a row's exceptions alone. That entry must therefore stay
// the first of kTableLevel.
constexpr std::span<const ChildRule> kTblPr = std::span(kTableLevel).subspan(1);
// Takes tblPrExChange up to tblLook. The order of kTableLevel matters: an entry put among the
// first ten pushes tblLook out of the exceptions, while one added at the end reaches only the
// properties of whole tables.
constexpr std::span<const ChildRule> kTblPrEx = std::span(kTableLevel).first(10);

// These rules say which field a child fills. How jc, ins and del are read under trPr is settled in
// kChildRows, since the names serve elsewhere too, as w:jc of a paragraph or w:ins around runs.
constexpr ChildRule kTrPr[] = {
    {"cnfStyle", "cnf_style"},
    {"divId", "div_id"},
    {"gridBefore", "grid_before"},
    {"gridAfter", "grid_after"},
    {"wBefore", "w_before"},
    {"wAfter", "w_after"},
    {"cantSplit", "cant_split"},
    {"trHeight", "tr_height"},
    {"tblHeader", "tbl_header"},
    {"tblCellSpacing", "tbl_cell_spacing"},
    {"jc", "jc"},
    {"hidden", "hidden"},
    {"ins", "ins"},
    {"del", "del"},
    {"trPrChange", "tr_pr_change"},
};
// The dotted names lead into a nested message: cellIns, cellDel and cellMerge fill fields of
// eg_cell_markup_elements, not of the cell's properties directly.
constexpr ChildRule kTcPr[] = {
    {"cnfStyle", "cnf_style"},
    {"tcW", "tc_w"},
    {"gridSpan", "grid_span"},
    {"hMerge", "h_merge"},
    {"vMerge", "v_merge"},
    {"tcBorders", "tc_borders"},
    {"shd", "shd"},
    {"noWrap", "no_wrap"},
    {"tcMar", "tc_mar"},
    {"textDirection", "text_direction"},
    {"tcFitText", "tc_fit_text"},
    {"vAlign", "v_align"},
    {"hideMark", "hide_mark"},
    {"headers", "headers"},
    {"tcPrChange", "tc_pr_change"},
    {"cellIns", "eg_cell_markup_elements.cell_ins"},
    {"cellDel", "eg_cell_markup_elements.cell_del"},
    {"cellMerge", "eg_cell_markup_elements.cell_merge"},
};

const RecordSpec kTblPrRecord{
    .prototype = &PrototypeOf<model::CTTblPr>, .attributes = {}, .children = kTblPr};
const RecordSpec kTblPrExRecord{
    .prototype = &PrototypeOf<model::CTTblPrEx>, .attributes = {}, .children = kTblPrEx};
const RecordSpec kTrPrRecord{
    .prototype = &PrototypeOf<model::CTTrPr>, .attributes = {}, .children = kTrPr};
const RecordSpec kTcPrRecord{
    .prototype = &PrototypeOf<model::CTTcPr>, .attributes = {}, .children = kTcPr};

// ---- Tables, rows and cells ----

constexpr ChildRule kTbl[] = {{"tblPr", "tbl_pr"}, {"tblGrid", "tbl_grid"}};
constexpr AttributeRule kRow[] = {
    {W("rsidRPr"), "rsid_r_pr"}, {W("rsidR"), "rsid_r"},          {W("rsidDel"), "rsid_del"},
    {W("rsidTr"), "rsid_tr"},    {{kW14Ns, "paraId"}, "para_id"}, {{kW14Ns, "textId"}, "text_id"},
};
// Of a row's children, only its properties and exceptions become fields of its record. The cells
// are matched by their own entry in kRows and go to TcHandler.
constexpr ChildRule kRowChildren[] = {{"trPr", "tr_pr"}, {"tblPrEx", "tbl_pr_ex"}};
constexpr AttributeRule kCell[] = {{kId, "id"}};
constexpr ChildRule kCellChildren[] = {{"tcPr", "tc_pr"}};

const RecordSpec kTblRecord{
    .prototype = &PrototypeOf<model::CTTbl>, .attributes = {}, .children = kTbl};
const RecordSpec kRowRecord{
    .prototype = &PrototypeOf<model::CTRowWml>, .attributes = kRow, .children = kRowChildren};
const RecordSpec kCellRecord{
    .prototype = &PrototypeOf<model::CTTc>, .attributes = kCell, .children = kCellChildren};

// Takes the row by value and returns the changed copy, so that it can wrap a RecordRow call inside
// the tables below. The marks of inserted, deleted and merged cells and of inserted and deleted
// rows go through it.
constexpr ElementRow Revision(ElementRow row) {
  row.needs_revisions = true;
  return row;
}

// Elements whose name is enough to tell how they are read. The first three have handlers of their
// own; the rest are plain records. A name that needs its parent to be understood belongs in
// kChildRows instead.
const ElementRow kRows[] = {
    Row<TblHandler>(kW, "tbl", &kTblRecord),
    Row<TrHandler>(kW, "tr", &kRowRecord),
    Row<TcHandler>(kW, "tc", &kCellRecord),
    RecordRow(kW, "tblPr", kTblPrRecord),
    RecordRow(kW, "tblPrEx", kTblPrExRecord),
    RecordRow(kW, "trPr", kTrPrRecord),
    RecordRow(kW, "tcPr", kTcPrRecord),
    RecordRow(kW, "tblpPr", kFloatingPositionRecord),
    RecordRow(kW, "tblOverlap", kOverlapRecord),
    RecordRow(kW, "tblW", kTblWidthRecord),
    RecordRow(kW, "tblCellSpacing", kTblWidthRecord),
    RecordRow(kW, "tblInd", kTblWidthRecord),
    RecordRow(kW, "tcW", kTblWidthRecord),
    RecordRow(kW, "wBefore", kTblWidthRecord),
    RecordRow(kW, "wAfter", kTblWidthRecord),
    RecordRow(kW, "tblBorders", kTblBordersRecord),
    RecordRow(kW, "tcBorders", kTcBordersRecord),
    RecordRow(kW, "tblCellMar", kTblCellMarRecord),
    RecordRow(kW, "tcMar", kTcMarRecord),
    RecordRow(kW, "shd", kShdRecord),
    RecordRow(kW, "tblLayout", kLayoutRecord),
    RecordRow(kW, "tblLook", kTblLookRecord),
    RecordRow(kW, "cnfStyle", kCnfRecord),
    RecordRow(kW, "trHeight", kHeightRecord),
    RecordRow(kW, "textDirection", kTextDirectionRecord),
    RecordRow(kW, "vAlign", kVerticalJcRecord),
    RecordRow(kW, "headers", kHeadersRecord),
    Revision(RecordRow(kW, "cellIns", kTrackChangeRecord)),
    Revision(RecordRow(kW, "cellDel", kTrackChangeRecord)),
    Revision(RecordRow(kW, "cellMerge", kCellMergeRecord)),
};

// Each entry names the parent first, because the same element is read differently under another:
// "top" is a border in tblBorders and tcBorders but a width in tblCellMar and tcMar. A side added
// to the child rules above needs its entry here as well.
const ChildRow kChildRows[] = {
    {"tblBorders", RecordRow(kW, "top", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "start", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "left", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "bottom", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "end", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "right", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "insideH", kBorderRecord)},
    {"tblBorders", RecordRow(kW, "insideV", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "top", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "start", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "left", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "bottom", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "end", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "right", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "insideH", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "insideV", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "tl2br", kBorderRecord)},
    {"tcBorders", RecordRow(kW, "tr2bl", kBorderRecord)},
    {"tblCellMar", RecordRow(kW, "top", kTblWidthRecord)},
    {"tblCellMar", RecordRow(kW, "start", kTblWidthRecord)},
    {"tblCellMar", RecordRow(kW, "left", kTblWidthRecord)},
    {"tblCellMar", RecordRow(kW, "bottom", kTblWidthRecord)},
    {"tblCellMar", RecordRow(kW, "end", kTblWidthRecord)},
    {"tblCellMar", RecordRow(kW, "right", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "top", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "start", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "left", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "bottom", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "end", kTblWidthRecord)},
    {"tcMar", RecordRow(kW, "right", kTblWidthRecord)},
    {"tblPr", RecordRow(kW, "tblStyle", kStyleReferenceRecord)},
    {"tblPr", RecordRow(kW, "jc", kJcTableRecord)},
    {"tblPrEx", RecordRow(kW, "jc", kJcTableRecord)},
    {"trPr", RecordRow(kW, "jc", kJcTableRecord)},
    {"trPr", Revision(RecordRow(kW, "ins", kTrackChangeRecord))},
    {"trPr", Revision(RecordRow(kW, "del", kTrackChangeRecord))},
    {"tcPr", RecordRow(kW, "vMerge", kVMergeRecord)},
};

}  // namespace

// This record and the next stand outside the unnamed namespace, unlike the others. The tables
// above already refer to them, which works through their declarations in an included header.
const RecordSpec kTblWidthRecord{
    .prototype = &PrototypeOf<model::CTTblWidth>, .attributes = kWidth, .finish = &CompleteWidth};
const RecordSpec kStyleReferenceRecord{.prototype = &PrototypeOf<model::CTStringWml>,
                                       .attributes = kStyleReference};

// Both functions return views of arrays that live as long as the program, so callers may keep the
// spans.
std::span<const ElementRow> TableRows() { return kRows; }
std::span<const ChildRow> TableChildRows() { return kChildRows; }

// Lists the attributes of borders, cnfStyle and tblLook that hold flags, drawn from the same
// attribute tables as the records, so that the two cannot drift apart. The list is built on the
// first call and not changed afterwards, so the span returned stays valid for later use.
std::span<const MappingRule> TableMappingRules() {
  static const std::vector<MappingRule> kRules = [] {
    // The sides of every border: of tables and cells, and of paragraphs (between, bar), runs
    // (bdr) and pages, whose properties are mapped whole.
    constexpr std::string_view kSides[] = {"top",     "start",   "left",    "bottom", "end",
                                           "right",   "insideH", "insideV", "tl2br",  "tr2bl",
                                           "between", "bar",     "bdr"};
    std::vector<MappingRule> rules;
    const auto add = [&rules](std::string_view element, std::span<const AttributeRule> attributes) {
      for (const AttributeRule& rule : attributes) {
        std::optional<MappingRuleKind> kind;
        // At most one of these three tests holds. For other conversions, such as colors and enums,
        // the kind stays empty and the attribute gets no rule: tblLook yields its six flags but
        // not val, while cnfStyle yields val too, as kCnfBits.
        if (rule.conversion == Conversion::kOnOff) kind = MappingRuleKind::kOnOff;
        if (rule.conversion == Conversion::kStrictOnOff) kind = MappingRuleKind::kStrictOnOff;
        if (rule.conversion == Conversion::kCnfBits) kind = MappingRuleKind::kCnfBits;
        if (kind) rules.push_back({.element = element, .kind = *kind, .attribute = rule.attribute});
      }
    };
    // Each of the 13 sides yields two rules, for shadow and frame, which makes 26. With 13 from
    // cnfStyle and 6 from tblLook the list has 45.
    for (const std::string_view side : kSides) add(side, kBorder);
    add("cnfStyle", kCnf);
    add("tblLook", kTblLook);
    return rules;
  }();
  return kRules;
}

}  // namespace brevane::docs::ooxml::importer::doc
