/*
 * Turns table, row and cell elements of an HTML tree into word-processing table models. Each
 * handler fills its model from the node's CSS and attributes in OnProcessStart, sets placeholder
 * marks in the text around its content, and hands the model over in OnSubmit. The marks and the
 * models must agree: a row that sets no break submits no model either. Rows and cells read their
 * nesting level from the shared context, so a table has to raise it before they start and lower it
 * once it ends.
 */
#include "collab/ooxml/io/html/handler/table_handlers.h"

#include <algorithm>
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/split.h"
#include "collab/core/base/css/css_box.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/measure/measure.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/document/html_table_marks.h"
#include "collab/ooxml/io/html/handler/block_handlers.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLog{"TdHandler"};

// In twips, as the dxa type at its use says: 15 twips are 0.75 pt, or one CSS pixel.
constexpr double kDefaultCellMargin = 15;

// The nesting level of the innermost open table, 1 for an outermost one and 0 between tables,
// kept in the context; 0 before the first table.
int32_t TableLevel(const std::shared_ptr<HtmlNodeDocContext>& context) {
  if (context == nullptr) return 0;
  const auto level = FindExtra<IntExtra>(context->extras, ExtraType::kTableNestingLevel);
  return level != nullptr && level->value ? *level->value : 0;
}

// Stores a new extra each time instead of changing the one in place, so a level fetched earlier
// keeps its value. Without a context the call does nothing, and TableLevel then reads 0.
void SetTableLevel(const std::shared_ptr<HtmlNodeDocContext>& context, int32_t level) {
  if (context != nullptr) {
    context->extras[ExtraType::kTableNestingLevel] = std::make_shared<IntExtra>(level);
  }
}

// The borders of a table or a cell: per side, the first of its properties that the CSS (or the
// "border" attribute) gives.
template <typename Borders>
void SetAllBorder(Borders& borders, bool& any, const HtmlNodePtr& node) {
  // A copy, so that the attribute takes part in the lookup without being written into the node. It
  // stands under "border", the last key of each side: with border="1" and a CSS "border-top", the
  // top side comes from the CSS and the other three from the attribute.
  CssPropertyMap properties = node->css_properties;
  if (NodeContainAttribute(node, "border")) {
    properties.insert(MakeCssPropertyPair("border", GetNodeAttribute(node, "border")));
  }
  // Must stay an aggregate: brace initialization then keeps the arrays behind `keys` alive as long
  // as `sides`. With a constructor that takes the list, they would be gone before the loop reads
  // them.
  struct Side {
    model::CTBorderWml* (Borders::*field)();
    std::initializer_list<std::string_view> keys;
  };
  const Side sides[] = {
      {&Borders::mutable_top, {"mso-border-top-alt", "mso-border-alt", "border-top", "border"}},
      {&Borders::mutable_bottom,
       {"mso-border-bottom-alt", "mso-border-alt", "border-bottom", "border"}},
      {&Borders::mutable_left, {"mso-border-left-alt", "mso-border-alt", "border-left", "border"}},
      {&Borders::mutable_right,
       {"mso-border-right-alt", "mso-border-alt", "border-right", "border"}},
  };
  for (const Side& side : sides) {
    model::CTBorderWml border;
    // Parsed into a local first, because calling the mutable accessor would already create the
    // side. A side without a usable property thus stays absent.
    if (!TryToSetBorder(&border, properties, side.keys)) continue;
    *(borders.*side.field)() = std::move(border);
    // Only ever set, never cleared, so the caller has to start it at false. It tells the caller
    // whether the borders are worth writing at all.
    any = true;
  }
}

// The four sides of a padding, each a length where the value gives it.
template <typename Margins>
void SetPadding(Margins& margins, const std::string& text) {
  core::css::CssPadding padding("padding");
  core::css::CssPropertyValue::Tokens tokens = core::css::CssPropertyValue::SplitCssValue(text);
  // A padding that does not parse writes no side and leaves the margins as they were.
  if (!padding.Parse(tokens)) return;
  const std::pair<model::CTTblWidth* (Margins::*)(), const std::string*> sides[] = {
      {&Margins::mutable_top, &padding.top},
      {&Margins::mutable_bottom, &padding.bottom},
      {&Margins::mutable_left, &padding.left},
      {&Margins::mutable_right, &padding.right},
  };
  for (const auto& [field, side] : sides) {
    if (!side->empty()) SetTblWidth((margins.*field)(), *side);
  }
}

// Background of a table or a cell; a later background wins. The text colour is its runs', not a
// shading's: a shading's colour is that of its pattern, which a colour alone does not give.
void SetShading(model::CTShd& shading, const HtmlNodePtr& node) {
  // The order is fixed here, not by the page: where a node has both, "background-color" is applied
  // last, even if the page declares "background" after it.
  for (std::string_view name : {"background", "background-color"}) {
    if (NodeContainStyle(node, name)) SetShdColor(&shading, GetNodeStyle(node, name));
  }
}

// Matches the exact lower-case word. PBDEFAULT stands for "no such alignment", as for "baseline",
// and the caller then writes nothing.
model::STVerticalJc VerticalAlignment(std::string_view text) {
  // Allocated once and deliberately never freed, so no code running at exit can meet a destroyed
  // map.
  static const auto* kAlignments = new std::unordered_map<std::string_view, model::STVerticalJc>{
      {"top", model::STVerticalJc_top},       {"center", model::STVerticalJc_center},
      {"middle", model::STVerticalJc_center}, {"bottom", model::STVerticalJc_bottom},
      {"both", model::STVerticalJc_both},
  };
  const auto found = kAlignments->find(text);
  return found == kAlignments->end() ? model::STVerticalJc_PBDEFAULT : found->second;
}

// The vertical alignment of a cell, else of its row, else of the row's group: browsers' own style
// sheet has a cell inherit its row's, which "valign" on a row gives as often as on a cell.
std::optional<std::string> CellVerticalAlign(const HtmlNodePtr& cell) {
  // Stops at the nearest table, so a cell of a nested table never takes the alignment of the cell
  // around that table. The nearest node with the property decides even if its word is unknown:
  // "baseline" on the cell hides "middle" on its row.
  for (HtmlNodePtr node = cell; node != nullptr && node->tag_name != "table";
       node = node->parent.lock()) {
    if (NodeContainStyle(node, "vertical-align")) return GetNodeStyle(node, "vertical-align");
  }
  return std::nullopt;
}

// CSS names justified text "justify", Word "both": both justify the cell, where reading "justify"
// as any other word would align the cell's text left.
model::STJcWml HorizontalAlignment(std::string_view text) {
  if (text == "right") return model::STJcWml_right;
  if (text == "center") return model::STJcWml_center;
  if (text == "both" || text == "justify") return model::STJcWml_both;
  return model::STJcWml_left;
}

}  // namespace

ErrorRef TableHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                      const HtmlNodePtr& node) {
  // An outermost table goes from 0 to 1, a table in one of its cells from 1 to 2. OnProcessEnd
  // must undo this step.
  SetTableLevel(context, TableLevel(context) + 1);
  model::CTTblPr* properties = table_.mutable_tbl_pr();
  long long width = 0;
  if (GetNodeWidth(node, width)) {
    SetTblWidth(properties->mutable_tbl_w(), static_cast<double>(width), model::STTblWidth_dxa);
  } else {
    // Width 0 of type auto leaves the sizing to the layout, where 0 of type dxa would state a
    // width.
    SetTblWidth(properties->mutable_tbl_w(), 0, model::STTblWidth_auto);
  }
  if (NodeContainAttribute(node, kHtmlDataTableGrid)) {
    model::CTTblGrid* grid = table_.mutable_tbl_grid();
    // Pieces that are not numbers are dropped without leaving a gap: "1200,x,2400" gives two
    // columns, 1200 and 2400.
    for (std::string_view piece :
         core::stringutil::Split(GetNodeAttribute(node, kHtmlDataTableGrid), ",")) {
      const ErrorOr<int32_t> column = lexconv::FromBasicString<int32_t>(piece);
      if (column.ok()) grid->add_grid_col()->mutable_w()->set_value(*column);
    }
  }
  model::CTTblBorders borders;
  bool any_border = false;
  SetAllBorder(borders, any_border, node);
  if (any_border) *properties->mutable_tbl_borders() = std::move(borders);
  model::CTTblCellMar* margins = properties->mutable_tbl_cell_mar();
  if (NodeContainStyle(node, "padding")) {
    SetPadding(*margins, GetNodeStyle(node, "padding"));
  } else {
    // The defaults apply only where the table has no "padding" at all; they are not mixed with a
    // padding that gives some sides.
    for (model::CTTblWidth* side : {margins->mutable_top(), margins->mutable_bottom(),
                                    margins->mutable_left(), margins->mutable_right()}) {
      SetTblWidth(side, kDefaultCellMargin, model::STTblWidth_dxa);
    }
  }
  model::CTShd shading;
  SetShading(shading, node);
  // A message with nothing set serializes to zero bytes, so this keeps an empty shading element
  // out of a table without a background.
  if (shading.ByteSizeLong() > 0) *properties->mutable_shd() = std::move(shading);
  // A right-to-left table lays its columns out from the right, as its text runs.
  if (IsRightToLeft(node)) properties->mutable_bidi_visual()->mutable_val()->set_value(true);
  // In a quote or a list item, it stands as far in as their paragraphs.
  if (const double indent = ContainersIndent(node); indent != 0) {
    SetTblWidth(properties->mutable_tbl_ind(), indent, model::STTblWidth_dxa);
  }
  return {};
}

void TableHandler::OnAfterEnterScope() {
  committer().EnterScope("tbl");
  SubmitPlaceHoler(core::PlaceHolder::kTableStart);
  committer().LeaveScope();
  // An empty model that only announces the table. Its properties follow with "tbl" in OnSubmit,
  // after the content.
  SubmitModel("table_start", model::CTTbl());
}

void TableHandler::OnBeforeLeaveScope() { SubmitPlaceHoler(core::PlaceHolder::kTableEnd); }

ErrorRef TableHandler::OnProcessEnd(const std::shared_ptr<HtmlNodeDocContext>& context,
                                    const HtmlNodePtr& node) {
  // Back to the enclosing table's level: after a nested table the value falls from 2 to 1, so the
  // outer table's remaining rows and cells read 1 again.
  SetTableLevel(context, TableLevel(context) - 1);
  return {};
}

void TableHandler::OnSubmit() {
  table_.mutable_tbl_pr()->mutable_tbl_layout()->set_type(model::STTblLayoutType_autofit);
  // Moves the model out, so it can be submitted only once.
  SubmitModel("tbl", std::move(table_));
}

ErrorRef TrHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {
  model::CTTrPr* properties = row_.mutable_tr_pr();
  // Level 0 means a row outside any table, which gets no nesting level.
  if (const int32_t level = TableLevel(context); level > 0) {
    properties->mutable_nesting_level()->set_value(level);
  }
  if (NodeContainStyle(node, "height")) {
    properties->mutable_tr_height()->mutable_val()->set_value(
        static_cast<double>(core::measure::UniverseMeasureToTwips(GetNodeStyle(node, "height"))));
  }
  // The attribute's presence is enough; its value is not read.
  if (NodeContainAttribute(node, kHtmlDataHeaderRow)) {
    properties->mutable_tbl_header()->mutable_val()->set_value(true);
  }
  // Decides for both the row break and the row model. Setting one without the other would put the
  // marks in the text out of step with the submitted rows.
  empty_row_ = node->children.empty();
  return {};
}

void TrHandler::OnBeforeLeaveScope() {
  if (!empty_row_) SubmitPlaceHoler(core::PlaceHolder::kTableRowBreak);
}

void TrHandler::OnSubmit() {
  if (!empty_row_) SubmitModel("tr", std::move(row_));
}

ErrorRef TdHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                   const HtmlNodePtr& node) {
  model::CTTcPr* properties = cell_.mutable_tc_pr();
  if (const int32_t level = TableLevel(context); level > 0) {
    properties->mutable_nesting_level()->set_value(level);
  }
  model::CTTcBorders borders;
  bool any_border = false;
  SetAllBorder(borders, any_border, node);
  if (any_border) *properties->mutable_tc_borders() = std::move(borders);
  if (NodeContainStyle(node, "padding")) {
    SetPadding(*properties->mutable_tc_mar(), GetNodeStyle(node, "padding"));
  }
  long long width = 0;
  if (GetNodeWidth(node, width)) {
    SetTblWidth(properties->mutable_tc_w(), static_cast<double>(width), model::STTblWidth_dxa);
  } else {
    SetTblWidth(properties->mutable_tc_w(), 0, model::STTblWidth_auto);
  }
  // A span that is no number, zero or negative is left unset, so the cell takes one column.
  if (NodeContainAttribute(node, "colspan")) {
    const ErrorOr<int32_t> span =
        lexconv::FromBasicString<int32_t>(GetNodeAttribute(node, "colspan"));
    // Bounded as the grid of the table bounds it, so the cell spans no column the grid lacks.
    if (span.ok() && *span > 0) {
      properties->mutable_grid_span()->mutable_val()->set_value(
          std::min(*span, limits::kMaxHtmlColumnSpan));
    }
  }
  const HtmlNodePtr last = FindLastVisibleSubNode(node);
  // A cell has to end in a paragraph. An empty cell, one ending in inline content and one ending
  // in a nested table get a paragraph from this handler; any other closing block is relied on to
  // bring its own.
  need_paragraph_ = last == nullptr || !IsBlockNode(*last) || last->tag_name == "table";
  if (NodeContainAttribute(node, kHtmlDataCellVMerge)) {
    const std::string merge = GetNodeAttribute(node, kHtmlDataCellVMerge);
    if (merge == kHtmlDataCellVMergeRestart) {
      properties->mutable_v_merge()->set_val(model::STMerge_restart);
    } else if (merge == kHtmlDataCellVMergeContinue) {
      properties->mutable_v_merge()->set_val(model::STMerge_continue);
      // Overrides the choice above: a cell that continues a vertical merge gets this handler's
      // paragraph whatever its content ends in.
      need_paragraph_ = true;
    } else {
      kLog.W("Cell merge error type : {}", merge);
    }
  }
  std::string align = GetNodeStyle(node, "text-align");
  // CSS "text-align" goes before the "align" attribute. With neither, no alignment is written,
  // instead of the left that HorizontalAlignment returns for an empty word.
  if (!NodeContainStyle(node, "text-align")) align = GetNodeAttribute(node, "align");
  const bool right_to_left = IsRightToLeft(node);
  if (NodeContainStyle(node, "text-align") || NodeContainAttribute(node, "align")) {
    paragraph_.mutable_p_pr()->mutable_jc()->set_val(
        WrittenJc(HorizontalAlignment(align), right_to_left));
  }
  // Direction and alignment go on paragraph_, which is handed over only when need_paragraph_ is
  // set.
  if (right_to_left) paragraph_.mutable_p_pr()->mutable_bidi()->mutable_val()->set_value(true);
  if (const std::optional<std::string> vertical_align = CellVerticalAlign(node)) {
    const model::STVerticalJc vertical = VerticalAlignment(*vertical_align);
    if (vertical != model::STVerticalJc_PBDEFAULT) properties->mutable_v_align()->set_val(vertical);
  }
  model::CTShd shading;
  SetShading(shading, node);
  if (shading.ByteSizeLong() > 0) *properties->mutable_shd() = std::move(shading);
  if (name_ == "th") {
    // Bold here covers just the paragraph mark, in both its plain and complex-script forms. For
    // the text, the weight is added to the node's own properties, which changes the tree itself.
    model::CTParaRPr* mark = paragraph_.mutable_p_pr()->mutable_r_pr();
    mark->mutable_b()->mutable_val()->set_value(true);
    mark->mutable_b_cs()->mutable_val()->set_value(true);
    node->specific_css_properties.insert(MakeCssPropertyPair("font-weight", "bold"));
  }
  return {};
}

void TdHandler::OnAfterEnterScope() {
  if (need_paragraph_) EnterParagraph();
}

void TdHandler::OnBeforeLeaveScope() {
  // Tests the same flag as OnAfterEnterScope, so need_paragraph_ must not change in between or the
  // paragraph would be left unbalanced. The paragraph closes before the cell break, which keeps it
  // inside the cell.
  if (need_paragraph_) LeaveParagraph(std::move(paragraph_));
  SubmitPlaceHoler(core::PlaceHolder::kTableCellBreak);
}

void TdHandler::OnSubmit() { SubmitModel("tc", std::move(cell_)); }

}  // namespace brevane::docs::ooxml::importer::doc
