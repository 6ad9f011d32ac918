/*
 * Builds tables, rows and cells from table markup, with their nesting, widths, borders, fills and
 * merges. Start tags read the tag's own attributes into the message and change the event's css,
 * which goes down to the content; the scope hooks post the marks that delimit cells, rows and
 * tables in the text. The nesting level lives in the context: a table raises it on entry and
 * restores it at its end tag, and the rows and cells between stamp it on their properties. An open
 * table head records its level there too, by which rows tell whether they are header rows.
 */
#include "collab/ooxml/io/html/tags/table_handlers.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/tags/css_setter.h"
#include "collab/ooxml/io/html/tags/structure_handlers.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;

// The deepest table nesting that a document keeps count of; deeper tables count as this deep.
constexpr int32_t kMaxCountedNesting = 1'000'000;

// The nesting level as the context stores it. It is unset before the first table and 0 after an
// outermost one has ended.
class NestingExtra final : public Extra {
 public:
  bool empty() const override { return !level.has_value(); }
  std::optional<int32_t> level;
};

NestingExtra* Nesting(HtmlContext& context) {
  std::shared_ptr<Extra>& extra = context.extras[ExtraType::kTableNestingLevel];
  // Covers both a missing entry and one of another type, since the cast of null is null. After it
  // the static cast below is sound.
  if (dynamic_cast<NestingExtra*>(extra.get()) == nullptr) extra = std::make_shared<NestingExtra>();
  return static_cast<NestingExtra*>(extra.get());
}

// Unlike Nesting, this creates no entry, so it works on a const context; no value means that no
// table has set a level yet.
std::optional<int32_t> CurrentNesting(const HtmlContext& context) {
  const auto* nesting =
      dynamic_cast<const NestingExtra*>(context.GetExtra(ExtraType::kTableNestingLevel).get());
  return nesting != nullptr ? nesting->level : std::nullopt;
}

const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

double Twips(const std::string& text) {
  // Negative lengths become 0 and huge ones stop at the limit, so the widths and heights written
  // from here stay in range.
  return static_cast<double>(
      std::clamp<int64_t>(core::css::EmOrPxToTwips(text), 0, limits::kMaxHtmlLengthTwips));
}

// The grey grid of a Markdown table: its colour and style replace what the cell's CSS gave, its
// width stays.
void SetMarkdownBorders(model::CTTcBorders& borders) {
  for (model::CTBorderWml* side : {borders.mutable_top(), borders.mutable_bottom(),
                                   borders.mutable_left(), borders.mutable_right()}) {
    side->set_val(model::STBorder_thick);
    side->mutable_color()->set_value("dfe2e5");
  }
}

void HandleTcMerge(const core::css::CssAttr& css, model::CTTcPr& properties) {
  if (const std::string* span = Find(css, "colspan")) {
    // A span of "3" makes the cell cover three grid columns. Text that is no number, zero and
    // negative values leave the cell unmerged, and large values are cut to the limit.
    const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(*span);
    if (value.ok() && *value > 0) {
      properties.mutable_grid_span()->mutable_val()->set_value(
          std::min(*value, limits::kMaxHtmlColumnSpan));
    }
  }
  if (const std::string* span = Find(css, "rowspan")) {
    const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(*span);
    // The number of rows is not stored: the cell just opens a vertical merge, and the cells that
    // NullCellHandler writes in the rows below continue it.
    if (value.ok() && *value > 0) properties.mutable_v_merge()->set_val(model::STMerge_restart);
  }
}

// A cell's fill, a clear pattern over the colour: a shading needs its pattern.
void SetFill(model::CTShd& shading, std::string_view color) {
  core::css::RGB rgb;
  rgb.Parse(color);
  // With the clear pattern the fill colour shows by itself.
  shading.set_val(model::STShd_clear);
  shading.mutable_fill()->set_value(doc::RGBToSTColor(rgb));
}

}  // namespace

ErrorRef TableHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  NestingExtra* nesting = Nesting(*context);
  // The cap is applied before adding 1, so the sum cannot overflow. A first table gets 1 and a
  // table inside it 2; at 1,000,000 the count stays there.
  nesting_level_ = std::min(nesting->level.value_or(0), kMaxCountedNesting - 1) + 1;
  // Rows and cells inside read their level from here, so it has to be set before their start tags
  // come.
  nesting->level = nesting_level_;
  model::CTTblPr& properties = *table_.mutable_tbl_pr();
  properties.mutable_nesting_level()->set_value(nesting_level_);
  if (const std::string* width = Find(event->attributes, "width")) {
    properties.mutable_tbl_w()->mutable_w()->set_value(Twips(*width));
  }
  if (const std::string* grid = Find(event->attributes, "custom-table-grid")) {
    // Splits at commas and adds a grid column per piece that is not empty: "100px,,200px" gives
    // two columns. Without a comma left, `substr` takes the whole rest and the loop ends.
    std::string_view pieces = *grid;
    while (!pieces.empty()) {
      const size_t comma = pieces.find(',');
      const std::string piece(pieces.substr(0, comma));
      pieces = comma == std::string_view::npos ? "" : pieces.substr(comma + 1);
      if (piece.empty()) continue;
      table_.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(Twips(piece));
    }
  }
  if (context->from_markdown) {
    model::CTTblCellMar& margins = *properties.mutable_tbl_cell_mar();
    margins.mutable_top()->mutable_w()->set_value(90);
    margins.mutable_bottom()->mutable_w()->set_value(90);
    margins.mutable_left()->mutable_w()->set_value(195);
    margins.mutable_right()->mutable_w()->set_value(195);
  }
  // In a quote or after a list item's first paragraph, the table stands as far in as the
  // paragraphs there.
  if (model::CTInd indent; IndentForContainers(event->css, std::nullopt, indent)) {
    // The table itself carries no list number, so this is the plain sum of the quotes' indent and
    // the item text's indent.
    doc::SetTblWidth(properties.mutable_tbl_ind(), indent.left().value(), model::STTblWidth_dxa);
  }
  return {};
}

void TableHandler::AfterEnterScope() {
  // Text pending before the table ends as a paragraph of its own.
  if (context_->text_pending) {
    // The mark is posted inside a "p" scope and the paragraph submitted after it is left, the same
    // order that the other paragraphs here keep. Without this step the text would run into the
    // table.
    committer_->EnterScope("p");
    PostMark(PlaceHolder::kParagraphReturn);
    committer_->LeaveScope();
    SubmitCopy("p", model::CTP());
  }
  // The start mark gets a short "tbl" scope of its own, closed before any row comes. The empty
  // table sent as "table_start" goes with that mark; the real properties follow from Submit, once
  // the content is done.
  committer_->EnterScope("tbl");
  PostMark(PlaceHolder::kTableStart);
  committer_->LeaveScope();
  SubmitCopy("table_start", model::CTTbl());
}

void TableHandler::BeforeLeaveScope() { PostMark(PlaceHolder::kTableEnd); }

ErrorRef TableHandler::OnProcessEndTag(ContextPtr context, EventPtr event) {
  // Gives the outer table its level back, so that its remaining rows and cells are not counted as
  // part of this one.
  Nesting(*context)->level = nesting_level_ - 1;
  return {};
}

void TableHandler::Submit() {
  table_.mutable_tbl_pr()->mutable_tbl_layout()->set_type(model::STTblLayoutType_autofit);
  SubmitCopy("tbl", table_);
}

void THeadHandler::Receive(std::string_view name, MessagePtr message) {
  if (name != "html_thgrid") return;
  // A later grid replaces an earlier one, and a message of another type changes nothing.
  if (auto grid = doc::committer::TakeAs<model::CTTblGrid>(message)) grid_ = std::move(*grid);
}

ErrorRef THeadHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  // Saved because a header cell may hold a table with a head of its own; the end tag puts the
  // outer head's level back.
  outer_head_ = context->open_head;
  context->open_head = CurrentNesting(*context).value_or(0);
  return {};
}

ErrorRef THeadHandler::OnProcessEndTag(ContextPtr context, EventPtr event) {
  context->open_head = outer_head_;
  return {};
}

ErrorRef TrHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  const std::optional<int32_t> level = CurrentNesting(*context);
  if (level) row_.mutable_tr_pr()->mutable_nesting_level()->set_value(*level);
  // Comparing levels, not just asking whether a head is open, keeps the rows of a table nested in
  // a header cell from becoming header rows: they are at level 2 while the open head is at level
  // 1. The default of 0 has to match the one in THeadHandler.
  if (context->open_head == level.value_or(0)) {
    row_.mutable_tr_pr()->mutable_tbl_header()->mutable_val()->set_value(true);
  }
  // The row's own colours go down to its cells, in place of what the table handed down.
  for (const char* name : {"bgcolor", "color"}) {
    if (const std::string* value = Find(event->attributes, name)) event->css.attrs[name] = *value;
  }
  if (const std::string* height = Find(event->attributes, "height")) {
    row_.mutable_tr_pr()->mutable_tr_height()->mutable_val()->set_value(Twips(*height));
  }
  return {};
}

void TrHandler::BeforeLeaveScope() { PostMark(PlaceHolder::kTableRowBreak); }

ErrorRef CellHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  // Despite its name, `css` is the tag's own attributes. The cell's properties are read from it,
  // while `event->css` is what the content inside receives.
  const core::css::CssAttr& css = event->attributes;
  if (header_) event->css.attrs["bold"] = "";
  model::CTTcPr& properties = *cell_.mutable_tc_pr();
  if (const std::optional<int32_t> level = CurrentNesting(*context)) {
    properties.mutable_nesting_level()->set_value(*level);
  }
  // Set even when no width follows: widths written below are in twips, which is what dxa means.
  properties.mutable_tc_w()->set_type(model::STTblWidth_dxa);
  model::CTTcBorders& borders = *properties.mutable_tc_borders();
  if (header_) {
    for (model::CTBorderWml* side : {borders.mutable_top(), borders.mutable_bottom(),
                                     borders.mutable_left(), borders.mutable_right()}) {
      side->set_val(model::STBorder_single);
    }
  } else {
    // The page's borders come first, because the Markdown grid then overwrites their colour and
    // style but not their width.
    HandleZudocsTableBorder(css, &borders);
    if (context->from_markdown) {
      SetMarkdownBorders(borders);
      // Just a default: the colour loop below runs later, so a data cell's own colour replaces
      // this white.
      SetFill(*properties.mutable_shd(), "ffffff");
    }
  }
  HandleTcMerge(css, properties);
  if (const std::string* width = Find(css, "custom-cell-width")) {
    // This attribute is a bare number already in twips, so it skips the unit conversion: "1440"
    // stays 1440. It takes precedence over "width", and text that is no number gives 0.
    properties.mutable_tc_w()->mutable_w()->set_value(
        std::clamp(lexconv::ParseStrIntoFp<double>(*width).GetOr(0), 0.0,
                   static_cast<double>(limits::kMaxHtmlLengthTwips)));
  } else if (const std::string* width = Find(css, "width")) {
    properties.mutable_tc_w()->mutable_w()->set_value(Twips(*width));
  }
  // The names are tried in order and a later one overwrites an earlier one, so "bgcolor" wins
  // where several are given.
  for (const char* name :
       header_ ? std::initializer_list<const char*>{"background-color", "bgcolor"}
               : std::initializer_list<const char*>{"background-color", "background", "bgcolor"}) {
    if (const std::string* color = Find(css, name)) {
      SetFill(*properties.mutable_shd(), *color);
      // The fill now belongs to the cell; left in the css, it would go down to the content as
      // well.
      event->css.Remove(name);
    }
  }
  if (!header_) {
    // The same holds for borders, which were read from the attributes above and must not reach the
    // paragraphs inside.
    for (const char* name :
         {"border-bottom", "border-right", "border-top", "border-left", "mso-border-bottom-alt",
          "mso-border-left-alt", "mso-border-top-alt", "mso-border-right-alt"}) {
      event->css.Remove(name);
    }
  }
  bool aligned = false;
  // "text-align" comes second and therefore wins over "align". The value goes both into the css,
  // for blocks inside the cell, and into `justification_`, for the paragraph that the cell ends
  // itself.
  for (const char* name : {"align", "text-align"}) {
    if (const std::string* align = Find(css, name)) {
      const std::string value = *align;
      event->css.attrs["text-align"] = value;
      justification_ = CssAlignConvertToDocxJc(value);
      aligned = true;
    }
  }
  if (!header_) {
    if (const std::string* align = Find(css, "vertical-align")) {
      static constexpr std::pair<std::string_view, model::STVerticalJc> kAligns[] = {
          {"top", model::STVerticalJc_top},       {"center", model::STVerticalJc_center},
          {"middle", model::STVerticalJc_center}, {"bottom", model::STVerticalJc_bottom},
          {"both", model::STVerticalJc_both},
      };
      // "middle" and "center" mean the same. A word outside the table, such as "baseline", leaves
      // the vertical alignment unset.
      for (const auto& [word, value] : kAligns) {
        if (*align == word) properties.mutable_v_align()->set_val(value);
      }
    }
  }
  if (const std::string* inline_blocks = Find(css, "display-inline")) {
    // With "true" the content brings its own paragraphs, so the cell neither opens nor ends one;
    // any other value makes the cell do both.
    block_content_ = *inline_blocks == "true";
  }
  if (header_ && context->from_markdown) {
    // Runs after the colour loop, so in a Markdown header this fill replaces the cell's own
    // colour, the reverse of a data cell.
    SetMarkdownBorders(borders);
    SetFill(*properties.mutable_shd(), "f3f4f6");
    // A header cell is centred unless its column's alignment says otherwise.
    if (!aligned) justification_ = model::STJcWml_center;
  }
  return {};
}

void CellHandler::AfterEnterScope() {
  // BeforeLeaveScope tests the same flag to close this scope, so the flag must not change between
  // the two.
  if (!block_content_) committer_->EnterScope("p");
}

void CellHandler::BeforeLeaveScope() {
  if (!block_content_) {
    PostMark(PlaceHolder::kParagraphReturn);
    committer_->LeaveScope();
    // A header cell's paragraph takes no style: the header style that would be named here has no
    // name, and a reference to it would name no style of the document.
    model::CTP paragraph;
    // Applies to the cell's own paragraph alone; with block content, the alignment reaches the
    // paragraphs through the "text-align" css instead.
    paragraph.mutable_p_pr()->mutable_jc()->set_val(justification_);
    SubmitCopy("p", paragraph);
  }
  // Posted in both cases, after the last paragraph's mark, so that the cell break closes the cell.
  PostMark(PlaceHolder::kTableCellBreak);
}

// Fills a grid position that a row-spanning cell above covers, so that the row still has a cell
// there.
ErrorRef NullCellHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  model::CTTcPr& properties = *cell_.mutable_tc_pr();
  if (header_) {
    // A vertical merge without a value means "continue" in WordprocessingML, so making the element
    // present is enough. A header cell takes no level, width or borders here.
    properties.mutable_v_merge();
    return {};
  }
  // Continues the merge that HandleTcMerge opened with "restart" in the cell above.
  properties.mutable_v_merge()->set_val(model::STMerge_continue);
  if (const std::optional<int32_t> level = CurrentNesting(*context)) {
    properties.mutable_nesting_level()->set_value(*level);
  }
  properties.mutable_tc_w()->set_type(model::STTblWidth_dxa);
  HandleZudocsTableBorder(event->attributes, properties.mutable_tc_borders());
  if (const std::string* width = Find(event->attributes, "width")) {
    properties.mutable_tc_w()->mutable_w()->set_value(Twips(*width));
  }
  return {};
}

void NullCellHandler::BeforeLeaveScope() {
  // A table cell must hold at least one paragraph, even one hidden by a merge, so an empty one is
  // ended and submitted before the cell break.
  PostMark(PlaceHolder::kParagraphReturn);
  committer_->LeaveScope();
  SubmitCopy("p", model::CTP());
  PostMark(PlaceHolder::kTableCellBreak);
}

void NullCellHandler::Submit() {
  SubmitCopy("tc", cell_);
  // THeadHandler::Receive takes this grid. It is empty, and storing it clears whatever grid the
  // head held.
  if (header_) SubmitCopy("html_thgrid", model::CTTblGrid());
}

}  // namespace brevane::docs::ooxml::importer::html
