// The undo of sheet insertion, moves and metadata.
#include <memory>
#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/mutation/reverse/sheet_to_mutations.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The rules whose texts the rename of sheet `id` to `name` writes again, set back as they stand.
void AppendRestoreRenamedRules(const Workbook& workbook, const std::string& id,
                               const std::string& name, Mutations& reverse) {
  // The workbook is read as it stands before the rename is applied, so this set of names still
  // gives the sheet its old name.
  const formula::WorkbookRuleFormulaNames current(workbook);
  // The names as the rename leaves them.
  formula::RuleFormulaNames renamed = current.names();
  // Just the renamed sheet gets a different answer. If `id` is s1, called Old, and `name` is New,
  // then s1 gives New while s2 gives whatever it is called now. The lambda refers to `current`,
  // `id` and `name` by reference, so `renamed` must not outlive this function.
  renamed.sheet_name_of = [&](const std::string& sheet) -> std::optional<std::string> {
    return sheet == id ? std::optional<std::string>(name) : current.names().sheet_name_of(sheet);
  };
  for (const std::string& holder_id : workbook.sheet_manager().sheet_ids()) {
    const std::shared_ptr<Worksheet> holder = workbook.sheet_manager().GetWorksheetById(holder_id);
    if (holder == nullptr) continue;
    for (const auto& format : holder->conditional_formatting_manager().formattings()) {
      if (format == nullptr || format->rule == nullptr) continue;
      // The rewritten rule serves as a test and is then dropped. What goes into the undo is the
      // format as it stands, with its old texts and its present ranges, and a rule that the rename
      // leaves alone adds nothing.
      if (formula::CfRuleAfterSheetRename(*format->rule, holder_id, format->ranges, id, renamed)) {
        reverse.push_back(std::make_shared<UpdateConditionalFormattingMutation>(holder_id, *format,
                                                                                format->ranges));
      }
    }
  }
  // The callback decides rule by rule, and a rule counts when the rename would give it a new text.
  // The mutations that come back carry the rule as it is stored now.
  for (auto& one : GenerateRestoreValidationMutations(
           workbook, [&](const std::string& holder_id, const model::CTDataValidation& rule) {
             return formula::DvRuleAfterSheetRename(rule, holder_id, id, renamed).has_value();
           })) {
    reverse.push_back(std::move(one));
  }
}

// The cells whose formulas name the renamed sheet get their formulas back as they stood, after
// the rename back has printed their texts afresh: a file's text comes back byte for byte.
void AppendRestoreRenamedCells(const Workbook& workbook, const std::string& id,
                               Mutations& reverse) {
  const formula::WorkbookRuleFormulaNames names(workbook);
  for (const std::string& holder_id : workbook.sheet_manager().sheet_ids()) {
    const std::shared_ptr<Worksheet> holder = workbook.sheet_manager().GetWorksheetById(holder_id);
    if (holder == nullptr) continue;
    // This finds the cells by running the same rewrite that the rename uses, so the undo covers
    // those whose formulas would change and not the whole sheet.
    const std::vector<Location> cells = formula::FindRewrittenCellFormulas(
        *holder, *names.names().parse, formula::CellFormulaAfterSheetRename(id));
    // A null result means that this sheet has no cells to restore, and nothing is added for it.
    if (auto restore = GenerateRestoreCellsMutation(*holder, cells)) {
      reverse.push_back(std::move(restore));
    }
  }
}

}  // namespace

// An insertion is undone from its own id and index, so the workbook is not needed. An invalid
// insertion gives an empty list.
Mutations ReverseInsertSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>&) {
  const auto& insert = static_cast<const InsertSheetMutation&>(*mutation);
  if (insert.IsInvalid()) return {};
  return {std::make_shared<DeleteSheetMutation>(insert.id(), insert.index())};
}

// This must run while the sheet is still in the workbook, since everything it restores is read
// from there. The list starts with the insertion of the empty sheet, goes on with its content and
// the defined names, and ends with the formulas, formats and validations of other sheets that the
// deletion would rewrite.
Mutations ReverseDeleteSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook) {
  const auto& deletion = static_cast<const DeleteSheetMutation&>(*mutation);
  if (deletion.IsInvalid()) return {};
  const std::shared_ptr<Sheet> sheet = workbook->sheet_manager().GetSheetById(deletion.id());
  // The undo can only rebuild a grid whose content is present to be read. A sheet that is gone, of
  // another type or not loaded gives an empty list and not a partial one.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) {
    return {};
  }
  std::shared_ptr<Worksheet> worksheet = workbook->sheet_manager().GetWorksheetById(deletion.id());
  if (worksheet == nullptr) return {};
  // The insertion has to be first, because the mutations after it address the sheet by this id. It
  // takes the present row and column counts, so the cells, merges and dimensions that follow find
  // a grid of the size they were read from.
  Mutations reverse{std::make_shared<InsertSheetMutation>(
      deletion.id(), deletion.index(), sheet->name(), static_cast<int32_t>(worksheet->row_count()),
      static_cast<int32_t>(worksheet->col_count()), sheet->hidden(), model::STSheetType_grid,
      sheet->tab_color())};
  // The worksheet pointer is given away here, so anything needed from it must be read before this
  // line.
  Mutations content = ConvertSheetToMutations(workbook, std::move(worksheet));
  // A defined name that outlives the sheet, pointing nowhere, gets its cells back.
  const WorkbookRangeManager& ranges = workbook->workbook_range_manager();
  // Such a name is still in the workbook when the undo runs, so adding its id again would be
  // wrong, and an update takes the place of the add. The swap is made in the same slot, which
  // keeps the order of the content list.
  for (std::shared_ptr<Mutation>& one : content) {
    if (one->Type() != mutation::pb::Type_add_workbook_range) continue;
    const std::shared_ptr<const WorkbookRange> range =
        ranges.Get(static_cast<const AddWorkbookRangeMutation&>(*one).id());
    if (range == nullptr || !OutlivesItsSheet(*range, deletion.index())) continue;
    if (auto update = GenerateUpdateWorkbookRangeMutation(*range)) one = std::move(update);
  }
  reverse.insert(reverse.end(), std::make_move_iterator(content.begin()),
                 std::make_move_iterator(content.end()));
  // And the names of the sheet's scope that point elsewhere, which went with it.
  for (const std::shared_ptr<const WorkbookRange>& range : WorkbookRangesById(*workbook)) {
    // Names that lie on the sheet are skipped because the content list already holds them, and
    // names that outlive the sheet because they were never removed. Without these tests a name
    // could be added twice.
    if (range->range().sheet_id == deletion.id() ||
        range->type() != model::STWorkbookRangeType_named ||
        OutlivesItsSheet(*range, deletion.index())) {
      continue;
    }
    if (auto add = GenerateAddWorkbookRangeMutation(*range)) reverse.push_back(std::move(add));
  }
  // The cell formulas and conditional formats of other sheets whose formulas name the sheet get
  // their texts back.
  const formula::WorkbookRuleFormulaNames names(*workbook);
  // This order is taken before the deletion and still includes the sheet being deleted. The
  // rewrites for cells, formats and validations below are all given this same list.
  const std::vector<std::string> order = workbook->sheet_manager().sheet_ids();
  for (const std::string& id : order) {
    const std::shared_ptr<Worksheet> holder = workbook->sheet_manager().GetWorksheetById(id);
    // The sheet's own cells and formats came back with its content. The others are restored after
    // the insertion, so the sheet exists again by the time texts that name it are set.
    if (id == deletion.id() || holder == nullptr) continue;
    const std::vector<Location> cells = formula::FindRewrittenCellFormulas(
        *holder, *names.names().parse,
        formula::CellFormulaAfterSheetDeletion(deletion.id(), order));
    if (auto restore = GenerateRestoreCellsMutation(*holder, cells)) {
      reverse.push_back(std::move(restore));
    }
    for (const auto& format : holder->conditional_formatting_manager().formattings()) {
      if (format == nullptr || format->rule == nullptr) continue;
      // As with a rename, the rewrite is used as a test, and the format is sent with the rule it
      // holds now.
      if (formula::CfRuleAfterSheetDeletion(*format->rule, id, format->ranges, deletion.id(), order,
                                            names.names())) {
        reverse.push_back(
            std::make_shared<UpdateConditionalFormattingMutation>(id, *format, format->ranges));
      }
    }
  }
  // And so do the validations.
  for (auto& one : GenerateRestoreValidationMutations(
           *workbook, [&](const std::string& id, const model::CTDataValidation& rule) {
             // The test for an empty list must stay ahead of the anchor, which is worked out from
             // these ranges. A rule that covers no cells is not restored.
             const std::vector<GridRange> ranges = formula::DvRuleRanges(rule, id);
             return id != deletion.id() && !ranges.empty() &&
                    formula::DvRuleAfterSheetDeletion(rule, id, formula::DvRuleAnchor(ranges),
                                                      deletion.id(), order, names.names())
                        .has_value();
           })) {
    reverse.push_back(std::move(one));
  }
  return reverse;
}

// The undo swaps the two indexes: a move from 1 to 4 gives one from 4 to 1.
Mutations ReverseMoveSheetMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>&) {
  const auto& move = static_cast<const MoveSheetMutation&>(*mutation);
  if (move.IsInvalid()) return {};
  return {std::make_shared<MoveSheetMutation>(move.des_index(), move.src_index())};
}

// Each part that the mutation carries, as the sheet holds it now.
Mutations ReverseSetSheetMetadataMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook) {
  // The present values are copied, so this has to run before the change is applied.
  const auto& change = static_cast<const SetSheetMetadataMutation&>(*mutation);
  const std::shared_ptr<Sheet> sheet = workbook->sheet_manager().GetSheetById(change.id());
  if (sheet == nullptr) return {};
  const std::shared_ptr<Worksheet> worksheet =
      workbook->sheet_manager().GetWorksheetById(change.id());
  mutation::pb::SetSheetMetadataMutationData data;
  data.mutable_id()->set_value(change.id());
  // An empty name in the change means that it does not rename the sheet, and the undo then carries
  // no name either.
  if (!change.name().empty()) {
    data.mutable_name()->set_value(lexconv::UtfConv<char>(sheet->name()).value_or(""));
  }
  if (change.sheet_properties() != nullptr) {
    model::CTSheetPr& properties = *data.mutable_sheet_properties();
    // Without a worksheet, the sheet itself can still supply its tab colour, so that is the one
    // property restored besides the state.
    if (worksheet != nullptr) {
      properties = worksheet->sheet_pr();
    } else if (sheet->tab_color()) {
      *properties.mutable_tab_color() = *sheet->tab_color();
    }
    // The sheet's state, written out: a properties record without one leaves the state as it is.
    properties.set_state(sheet->state() == model::STSheetState_PBDEFAULT
                             ? model::STSheetState_visible
                             : sheet->state());
  }
  if (change.sheet_view() != nullptr && worksheet != nullptr) {
    *data.mutable_sheet_view() = worksheet->sheet_view();
  }
  // A sheet without format properties gives an empty record, so this part is still present in the
  // undo and counts in the check below.
  if (change.sheet_format_pr() != nullptr && worksheet != nullptr) {
    *data.mutable_sheet_format_pr() =
        worksheet->sheet_format_pr().value_or(model::CTSheetFormatPr());
  }
  // An id alone restores nothing, and the applier refuses it: no undo is needed.
  if (!data.has_name() && !data.has_sheet_properties() && !data.has_sheet_view() &&
      !data.has_sheet_format_pr()) {
    return {};
  }
  Mutations reverse{std::make_shared<SetSheetMetadataMutation>(data)};
  // The texts need restoring only when the name really changes. Both helpers add to the list after
  // the metadata mutation, so the old name is back before the old texts are set.
  if (!change.name().empty() && change.name() != sheet->name()) {
    AppendRestoreRenamedRules(*workbook, change.id(), lexconv::ToU8String(change.name()), reverse);
    AppendRestoreRenamedCells(*workbook, change.id(), reverse);
  }
  return reverse;
}

}  // namespace brevane::docs::core::sheet
