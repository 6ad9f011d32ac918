/*
 * Keeps the formulas of conditional-format and validation rules right when rows or columns are
 * inserted or deleted, or when a sheet is deleted or renamed. Each change is expressed as a
 * RuleModelRewrite, a callback that edits a formula model and tells whether the rule is affected.
 * RewriteRuleFormulaText parses a text at the old anchor, applies the callback at the cell the
 * formula is read from, and prints it at the new anchor; stored models go straight to the
 * callback. The entry points work on a copy of the rule and return nullopt when there is nothing
 * to write back.
 */
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/strings/split.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// A whole column of a `sqref` reads A:A and a whole row 1:1; the whole sheet reads as the file's.
constexpr int64_t kSqrefLastRowNumber = 1048576;
// Counted from zero, so it is the 16384th column, XFD, while the row limit above is counted from
// one.
constexpr int64_t kSqrefLastCol = 16383;

// Validation texts are printed with kXlsx instead; see RewriteDvRuleFormulas.
constexpr formula_model::FormulaSerializeType kCfPrint =
    formula_model::FormulaSerializeType::kModel;

bool RewriteCfvoTexts(google::protobuf::RepeatedPtrField<model::CTCfvoMsSml09>& cfvos,
                      const RuleFormulaPlace& place, const RuleFormulaNames& names,
                      const RuleModelRewrite& rewrite) {
  // Here and in the rule rewrites below, results are gathered with |=, which does not
  // short-circuit. With || the first changed text would keep the later ones from being rewritten.
  bool changed = false;
  for (model::CTCfvoMsSml09& cfvo : cfvos) {
    if (cfvo.has_f())
      changed |= RewriteRuleFormulaText(*cfvo.mutable_f(), place, names, rewrite, kCfPrint);
  }
  return changed;
}

// The row and the column may come from different ranges: B5:C6 with D2:E3 gives B2, which lies in
// neither. Validation rules use another anchor, that of DvRuleAnchor.
Location AnchorOf(const std::vector<GridRange>& ranges) {
  const auto [row, col] = GetCfFormulaModelAnchorLocation(ranges);
  return {row, col};
}

// The rewrite of a model for a change of rows or columns, for a formula of sheet `sheet_id`.
RuleModelRewrite DimensionRewrite(const RuleDimensionChange& change, const std::string& sheet_id) {
  // The callback holds references to `change` and `sheet_id`, so it must not outlive them; the
  // callers here use it up within the same call.
  return [&change, &sheet_id](const Location& at, model::CTFormulaModel& model) {
    if (change.insert) {
      // Asking first lets an unaffected model report false, so that its text is not printed again
      // unless the anchor moves.
      if (!ShouldUpdateFormulaModelByInsertDimension(sheet_id, at.row, at.col, change.changed,
                                                     change.index, change.count, change.dimension,
                                                     model)) {
        return false;
      }
      UpdatedFormulaModelByInsertDimension(sheet_id, at.row, at.col, change.changed, change.index,
                                           change.count, change.dimension, model);
      return true;
    }
    if (!ShouldUpdateFormulaModelByDeleteDimension(sheet_id, at.row, at.col, change.changed,
                                                   change.index, change.count, change.dimension,
                                                   model)) {
      return false;
    }
    UpdatedFormulaModelByDeleteDimension(sheet_id, at.row, at.col, change.changed, change.index,
                                         change.count, change.dimension, model);
    return true;
  };
}

RuleModelRewrite SheetDeletionRewrite(const std::string& deleted,
                                      std::span<const std::string> sheet_order) {
  // Deleting a sheet shifts no cells, so the location is ignored. The callback keeps a reference
  // and a span, and both must stay valid while it is in use.
  return [&deleted, sheet_order](const Location&, model::CTFormulaModel& model) {
    if (!ShouldUpdateFormulaModelByDeleteSheet(model, deleted)) return false;
    UpdatedFormulaModelByDeleteSheet(deleted, sheet_order, model);
    return true;
  };
}

// Leaves the model as it is, but has a text that names sheet `renamed` printed again.
RuleModelRewrite SheetRenameRewrite(const std::string& renamed) {
  // Models hold sheet ids, not names, so there is nothing to edit; returning true makes the caller
  // print the text with the current name. Only the two end sheets of a range are compared, since a
  // sheet between them is not named in the text.
  return [&renamed](const Location&, model::CTFormulaModel& model) {
    for (const model::CTFormulaItem& part : model.formula_part_list()) {
      if (!part.has_range_info()) continue;
      const model::CTFormulaRangeInfo& range = part.range_info();
      if (range.start_sheet_id().value() == renamed || range.end_sheet_id().value() == renamed) {
        return true;
      }
    }
    return false;
  };
}

// The place of a rule of sheet `sheet_id` whose anchor stood at `before` and stands at `after`.
RuleFormulaPlace DimensionPlace(const std::string& sheet_id, const Location& before,
                                const Location& after, const RuleDimensionChange& change) {
  // The new anchor is traced back to the cell it was before the change, which need not be the old
  // anchor. Take a range over rows 5 to 10 with rows 4 to 6 deleted: the new anchor is row 4, and
  // 4 + 3 = 7 is the first row that survived. The text is parsed at row 5, read as row 7's formula
  // and printed at row 4.
  const Location formula_at =
      sheet_id == change.changed
          ? PlaceBeforeDimensionChange(after, change.insert,
                                       change.dimension == DimensionKind::kRows, change.index,
                                       change.count)
          : after;
  return {.sheet_id = sheet_id, .parsed_at = before, .formula_at = formula_at, .printed_at = after};
}

}  // namespace

bool RewriteRuleFormulaText(google::protobuf::StringValue& text, const RuleFormulaPlace& place,
                            const RuleFormulaNames& names, const RuleModelRewrite& rewrite,
                            formula_model::FormulaSerializeType print) {
  // False means that the text is left exactly as it was, whether because it is empty, does not
  // parse or prints the same.
  if (text.value().empty()) return false;
  // A relative reference means something only from the cell it was written for, so the parse has
  // to use the old anchor.
  std::optional<model::CTFormulaModel> model = formula_model::String2FormulaModelWithCheck(
      text.value(), place.parsed_at.row, place.parsed_at.col, place.sheet_id, names.parse,
      ParseType::kOther);
  if (!model) return false;
  // A text whose anchor moves is written again where it reads relative cells, even when the
  // change leaves its model as it is.
  const bool rewritten = rewrite(place.formula_at, *model);
  if (!rewritten &&
      (place.printed_at == place.parsed_at || !formula_model::HasRelativeReference(*model))) {
    return false;
  }
  std::string printed =
      formula_model::FormulaModel2String(*model, place.printed_at.row, place.printed_at.col,
                                         names.sheet_name_of, names.defined_name_of, print);
  // A rewritten model can still print the same text, and that must not count as a change to the
  // rule.
  if (printed == text.value()) return false;
  text.set_value(std::move(printed));
  return true;
}

// `names_` points at `parse_` and one of its lambdas captures `this`, so the struct is bound to
// this object's address: a memberwise copy would still refer to the first object. The workbook has
// to outlive it too. Names are looked up at each call, so printing uses the ones current at that
// moment.
WorkbookRuleFormulaNames::WorkbookRuleFormulaNames(const Workbook& workbook)
    : source_(workbook.defined_name_parse_data_source()),
      parse_(source_, workbook),
      names_{.parse = &parse_,
             .sheet_name_of =
                 [this](const std::string& id) { return source_.GetSheetNameBySheetId(id); },
             .defined_name_of =
                 [&workbook](const std::string& id) {
                   return workbook.defined_name_manager().GetById(id);
                 }} {}

std::optional<std::string> WorkbookRuleFormulaNames::Parse::GetSheetIdBySheetName(
    const std::string& name) {
  // The live sheets come first, so a former name that another sheet now bears means that sheet.
  // The fallback lets a text that still holds a renamed sheet's old name be parsed.
  if (std::optional<std::string> id = ParseDataSourceOf::GetSheetIdBySheetName(name)) return id;
  return workbook_.FindFormerSheetId(name);
}

std::vector<std::string> SheetOrderWithDeleted(const Workbook& workbook, const std::string& deleted,
                                               int64_t index) {
  std::vector<std::string> order = workbook.sheet_manager().sheet_ids();
  // The deleted sheet goes back in only if it is not listed, so it never appears twice. With
  // sheets a and c, deleted b and index 1 give a, b, c; an index past the end is clamped and puts
  // b last.
  if (std::find(order.begin(), order.end(), deleted) == order.end()) {
    const auto at = static_cast<std::ptrdiff_t>(
        std::clamp<int64_t>(index, 0, static_cast<int64_t>(order.size())));
    order.insert(order.begin() + at, deleted);
  }
  return order;
}

SheetDeletionRuleFormulaNames::SheetDeletionRuleFormulaNames(const Workbook& workbook,
                                                             const std::string& deleted,
                                                             int64_t index)
    : workbook_names_(workbook),
      parse_(*workbook_names_.names().parse, deleted,
             SheetOrderWithDeleted(workbook, deleted, index)),
      names_(workbook_names_.names()) {
  // The copied struct still points at the workbook's own parse source; this swaps in the one that
  // knows the old sheet order. Names for printing stay those of the workbook.
  names_.parse = &parse_;
}

std::vector<std::string> SheetDeletionParseSource::GetSheetIdsAmongTwoSheets(
    const std::string& first_id, const std::string& second_id) {
  const auto first = std::find(order_.begin(), order_.end(), first_id);
  const auto second = std::find(order_.begin(), order_.end(), second_id);
  // A span can be resolved only when both ends are in the order, which is why the deleted sheet
  // was put back into it.
  if (first == order_.end() || second == order_.end()) return {};
  // The ends may come in either order and both are included: in a, b, c the pair c and a gives all
  // three.
  const auto [from, to] = std::minmax(first, second);
  return std::vector<std::string>(from, to + 1);
}

std::optional<model::CTCfRuleMsSml09> RewriteCfRuleFormulas(const model::CTCfRuleMsSml09& rule,
                                                            const RuleFormulaPlace& place,
                                                            const RuleFormulaNames& names,
                                                            const RuleModelRewrite& rewrite) {
  // The caller's rule is never touched; the copy is returned only if something in it changed.
  model::CTCfRuleMsSml09 rewritten = rule;
  bool changed = false;
  for (google::protobuf::StringValue& text : *rewritten.mutable_f()) {
    changed |= RewriteRuleFormulaText(text, place, names, rewrite, kCfPrint);
  }
  // Color scales, data bars and icon sets keep formulas in their value entries, apart from the
  // rule's own list, so each has to be visited.
  if (rewritten.has_color_scale()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_color_scale()->mutable_cfvo(), place, names, rewrite);
  }
  if (rewritten.has_data_bar()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_data_bar()->mutable_cfvo(), place, names, rewrite);
  }
  if (rewritten.has_icon_set()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_icon_set()->mutable_cfvo(), place, names, rewrite);
  }
  // The calculation models are stored at the anchor already, so they need no parse.
  for (model::CTFormulaModel& model : *rewritten.mutable_formula_model()) {
    changed |= rewrite(place.formula_at, model);
  }
  if (!changed) return std::nullopt;
  return rewritten;
}

std::optional<model::CTCfRuleMsSml09> CfRuleAfterDimensionChange(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& before, const std::vector<GridRange>& after,
    const RuleDimensionChange& change, const RuleFormulaNames& names) {
  // Without ranges the anchor would come out as (0, 0), a cell the rule does not cover, and
  // relative references would be read from there.
  if (before.empty() || after.empty()) return std::nullopt;
  return RewriteCfRuleFormulas(rule,
                               DimensionPlace(sheet_id, AnchorOf(before), AnchorOf(after), change),
                               names, DimensionRewrite(change, sheet_id));
}

std::optional<model::CTCfRuleMsSml09> CfRuleAfterSheetDeletion(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& ranges, const std::string& deleted,
    std::span<const std::string> sheet_order, const RuleFormulaNames& names) {
  if (ranges.empty()) return std::nullopt;
  const Location anchor = AnchorOf(ranges);
  // No cell moves when a sheet goes, so all three places are the same and relative references
  // print as they were.
  const RuleFormulaPlace place{
      .sheet_id = sheet_id, .parsed_at = anchor, .formula_at = anchor, .printed_at = anchor};
  return RewriteCfRuleFormulas(rule, place, names, SheetDeletionRewrite(deleted, sheet_order));
}

std::optional<model::CTDataValidation> RewriteDvRuleFormulas(const model::CTDataValidation& rule,
                                                             const RuleFormulaPlace& place,
                                                             const RuleFormulaNames& names,
                                                             const RuleModelRewrite& rewrite) {
  model::CTDataValidation rewritten = rule;
  bool changed = false;
  // A validation's texts are those of the file, function prefixes and all.
  constexpr auto kPrint = formula_model::FormulaSerializeType::kXlsx;
  if (rewritten.has_formula1()) {
    changed |= RewriteRuleFormulaText(*rewritten.mutable_formula1(), place, names, rewrite, kPrint);
  }
  if (rewritten.has_formula2()) {
    changed |= RewriteRuleFormulaText(*rewritten.mutable_formula2(), place, names, rewrite, kPrint);
  }
  if (rewritten.has_formula_model1()) {
    // The stored models are edited in place at the same location as the texts, so that text and
    // model go on describing the same formula.
    changed |= rewrite(place.formula_at, *rewritten.mutable_formula_model1());
  }
  if (rewritten.has_formula_model2()) {
    changed |= rewrite(place.formula_at, *rewritten.mutable_formula_model2());
  }
  if (!changed) return std::nullopt;
  return rewritten;
}

std::vector<GridRange> DvRuleRanges(const model::CTDataValidation& rule,
                                    const std::string& sheet_id) {
  std::vector<GridRange> ranges;
  // The pieces keep their order because the first range is the rule's anchor. "A:A 3:3 B2:C4" is
  // read as a column range, a row range and a cell range; a piece of no such form gets a default
  // GridRange and is left to the validity check.
  for (const std::string_view piece : BasicStrSplit(rule.sqref().value(), " ")) {
    if (piece.empty()) continue;
    GridRange range = IsColRangeName(piece)   ? GetColGridRange(piece, sheet_id)
                      : IsRowRangeName(piece) ? GetRowGridRange(piece, sheet_id)
                      : IsRangeName(piece)    ? GetCellGridRange(piece, sheet_id)
                                              : GridRange();
    if (range.IsInvalid()) continue;
    ranges.push_back(std::move(range));
  }
  return ranges;
}

// The inverse of DvRuleRanges for valid pieces; any piece dropped there does not come back when
// the list is written again.
std::string DvRuleSqref(const std::vector<GridRange>& ranges) {
  std::string sqref;
  for (const GridRange& range : ranges) {
    if (!sqref.empty()) sqref += ' ';
    sqref += GridRangeToRelativeRefString(range, kSqrefLastRowNumber, kSqrefLastCol);
  }
  return sqref;
}

// The start of the first range as listed, not the corner around all of them: "D5:E6 B2" gives D5.
// The (0, 0) for an empty list is no real anchor, so callers in need of one test for empty ranges
// first.
Location DvRuleAnchor(const std::vector<GridRange>& ranges) {
  if (ranges.empty()) return {0, 0};
  return ranges.front().rect.start;
}

std::optional<model::CTDataValidation> DvRuleAfterDimensionChange(
    const model::CTDataValidation& rule, const std::string& sheet_id,
    const RuleDimensionChange& change, const RuleFormulaNames& names) {
  const std::vector<GridRange> before = DvRuleRanges(rule, sheet_id);
  if (before.empty()) return std::nullopt;
  std::vector<GridRange> after = before;
  // On another sheet the rule's cells stay where they are, yet its formulas may refer to the
  // changed sheet, so the formula rewrite below runs in either case.
  if (sheet_id == change.changed) {
    const model::STDimensionType type = change.dimension == DimensionKind::kRows
                                            ? model::STDimensionType_row
                                            : model::STDimensionType_col;
    for (GridRange& range : after) {
      if (change.insert) {
        range.Insert(change.index, change.count, type);
      } else {
        range.Delete(change.index, change.count, type);
      }
    }
    // Dropping a range can pass the anchor on to the next one. For "A1 C5" with the first row
    // deleted, the texts are parsed at A1, read as the formula of C5 and printed at C4.
    std::erase_if(after, [](const GridRange& range) { return range.IsInvalid(); });
  }
  // A rule whose ranges all go has no cell left to stand for.
  if (after.empty()) return std::nullopt;
  std::optional<model::CTDataValidation> rewritten = RewriteDvRuleFormulas(
      rule, DimensionPlace(sheet_id, DvRuleAnchor(before), DvRuleAnchor(after), change), names,
      DimensionRewrite(change, sheet_id));
  // With the ranges unmoved, the formulas alone decide whether there is a result. Otherwise a rule
  // is returned even when no formula changed, because its cell list has to be written again.
  if (before == after) return rewritten;
  if (!rewritten) rewritten = rule;
  rewritten->mutable_sqref()->set_value(DvRuleSqref(after));
  return rewritten;
}

model::CTDataValidation DvRuleAt(const model::CTDataValidation& rule, const std::string& sheet_id,
                                 const Location& at, const RuleFormulaNames& names) {
  const std::vector<GridRange> ranges = DvRuleRanges(rule, sheet_id);
  // At its own anchor, or without ranges, the rule already reads as it should.
  if (ranges.empty() || DvRuleAnchor(ranges) == at) return rule;
  const RuleFormulaPlace place{.sheet_id = sheet_id,
                               .parsed_at = DvRuleAnchor(ranges),
                               .formula_at = DvRuleAnchor(ranges),
                               .printed_at = at};
  // The callback changes nothing, so only texts with relative references are printed again: A1>0
  // on a rule anchored at B1 becomes A3>0 at B3. The stored models and the cell list stay the
  // same.
  std::optional<model::CTDataValidation> moved = RewriteDvRuleFormulas(
      rule, place, names, [](const Location&, model::CTFormulaModel&) { return false; });
  return moved ? std::move(*moved) : rule;
}

std::map<int32_t, std::vector<Location>> DvRuleCells(const Worksheet& worksheet) {
  std::map<int32_t, std::vector<Location>> cells;
  const auto& rules = worksheet.value_store().data_validations;
  const DataValidationGrid& grid = worksheet.data_validation_grid();
  const auto view = grid.NewGridView(DimensionFirst::kCol);
  for (auto cell = view.begin(); !cell.at_end(); ++cell) {
    const std::shared_ptr<const DataValidation>& validation = grid.Get(cell.id());
    // A grid cell may hold no validation or one whose id is no longer in the rule store; neither
    // belongs to a rule. A rule without any cell in the grid thus gets no entry in the map.
    if (validation == nullptr || !rules.Exists(validation->data_validation_id)) continue;
    cells[validation->data_validation_id].push_back({cell.row(), cell.col()});
  }
  return cells;
}

std::optional<model::CTDataValidation> DvRuleAfterSheetDeletion(
    const model::CTDataValidation& rule, const std::string& sheet_id, const Location& anchor,
    const std::string& deleted, std::span<const std::string> sheet_order,
    const RuleFormulaNames& names) {
  // The anchor comes from the caller here rather than from the rule's cell list, and serves for
  // both parsing and printing.
  const RuleFormulaPlace place{
      .sheet_id = sheet_id, .parsed_at = anchor, .formula_at = anchor, .printed_at = anchor};
  return RewriteDvRuleFormulas(rule, place, names, SheetDeletionRewrite(deleted, sheet_order));
}

std::optional<model::CTCfRuleMsSml09> CfRuleAfterSheetRename(const model::CTCfRuleMsSml09& rule,
                                                             const std::string& sheet_id,
                                                             const std::vector<GridRange>& ranges,
                                                             const std::string& renamed,
                                                             const RuleFormulaNames& names) {
  if (ranges.empty()) return std::nullopt;
  const Location anchor = AnchorOf(ranges);
  const RuleFormulaPlace place{
      .sheet_id = sheet_id, .parsed_at = anchor, .formula_at = anchor, .printed_at = anchor};
  // The texts still hold the old sheet name, so `names` has to resolve that name when parsing and
  // give the new one when printing.
  std::optional<model::CTCfRuleMsSml09> rewritten =
      RewriteCfRuleFormulas(rule, place, names, SheetRenameRewrite(renamed));
  // SheetRenameRewrite reports true for a stored model that it leaves alone, so a result can come
  // back with nothing different in it. Comparing the serialized rules filters that out.
  if (rewritten && rewritten->SerializeAsString() == rule.SerializeAsString()) return std::nullopt;
  return rewritten;
}

std::optional<model::CTDataValidation> DvRuleAfterSheetRename(const model::CTDataValidation& rule,
                                                              const std::string& sheet_id,
                                                              const std::string& renamed,
                                                              const RuleFormulaNames& names) {
  const std::vector<GridRange> ranges = DvRuleRanges(rule, sheet_id);
  if (ranges.empty()) return std::nullopt;
  const Location anchor = DvRuleAnchor(ranges);
  const RuleFormulaPlace place{
      .sheet_id = sheet_id, .parsed_at = anchor, .formula_at = anchor, .printed_at = anchor};
  std::optional<model::CTDataValidation> rewritten =
      RewriteDvRuleFormulas(rule, place, names, SheetRenameRewrite(renamed));
  // As for conditional formats, a stored model that names the sheet is enough to produce a result,
  // even one equal to the rule.
  if (rewritten && rewritten->SerializeAsString() == rule.SerializeAsString()) return std::nullopt;
  return rewritten;
}

Location PlaceBeforeDimensionChange(const Location& after, bool insert, bool rows, int64_t index,
                                    int64_t count) {
  Location before = after;
  // A reference into the copy, so only the coordinate along the changed dimension moves.
  int64_t& value = rows ? before.row : before.col;
  if (value < index) return before;
  if (insert) {
    // A place inside the inserted band had no place before; the band's first line stands for it.
    value = value < index + count ? index : value - count;
  } else {
    value += count;
  }
  return before;
}

}  // namespace brevane::docs::core::sheet::formula
