// The appliers of a worksheet's conditional formats. The formats live in the sheet's own manager,
// in priority order; every change marks the ranges whose results the conditional-format engine
// must compute again, and the old ranges of a change also those whose results it must clear.
// A rule's formula may read any worksheet, so the appliers name every worksheet as affected.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/rule_formula_upkeep.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Where a rule with no ranges is taken to start.
constexpr int64_t kLastRowIndex = kSheetRows - 1;
constexpr int64_t kLastColIndex = kSheetCols - 1;

// The template has found the sheet a worksheet; one whose content has not arrived has no formats
// yet.
const ConditionalFormattingManager& FormatsOf(const Workbook& workbook,
                                              const std::string& sheet_id) {
  // Created once and never destroyed, so the reference handed back for a missing worksheet stays
  // valid through shutdown. An empty manager lets callers skip a null test: a count of zero and a
  // failed lookup give the right answers by themselves.
  static const ConditionalFormattingManager* const kNone = new ConditionalFormattingManager();
  const std::shared_ptr<Worksheet> worksheet = workbook.sheet_manager().GetWorksheetById(sheet_id);
  return worksheet == nullptr ? *kNone : worksheet->conditional_formatting_manager();
}

// The priority read as an unsigned number, so that a negative one is past every count.
uint64_t PriorityOf(const ConditionalFormatting& formatting) {
  // Going through 32 bits turns -1 into 4294967295, so the upper-bound tests in the add and update
  // checks refuse negative priorities too, without a separate test for below zero.
  return static_cast<uint32_t>(formatting.priority());
}

// The tests go from the format's place in the list to its id, ranges and formula, and end with the
// permission; the first one that fails decides the error the caller sees. Nothing is changed here.
ErrorRef CheckAddFormatting(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddConditionalFormattingMutation>(mutation);
  const ConditionalFormattingManager& formats = FormatsOf(workbook, change.sheet_id());
  const ConditionalFormatting& formatting = change.cf();
  // A priority equal to the count is allowed, since it puts the new format after the last one:
  // with three formats stored, 0 to 3 pass and 4 is refused.
  if (PriorityOf(formatting) > formats.formattings().size()) return MutInvalidCfPriorityError();
  if (formats.Get(formatting.id) != nullptr) return MutRepeatCfIdError();
  for (const GridRange& range : formatting.ranges) {
    // Each range is looked up by its own sheet id, not the mutation's, and is then held to the
    // size of the sheet it names.
    const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(range.sheet_id);
    if (sheet == nullptr) return MutSheetNotFoundError();
    RETURN_IF_ERROR(CheckGridRangeInSheet(range, *sheet));
  }
  // The answer depends on the ranges as well as the rule, because relative references count from
  // where the ranges start. The same rule can pass over one set of ranges and fail over another.
  if (IsCfFormulaModelInvalid(formatting.ranges, formatting.rule.get())) {
    return MutCfFormulaError();
  }
  // A null permission means that no permission test is wanted; the tests above have run all the
  // same.
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(change.sheet_id(), *permission,
                                  std::span<const GridRange>(formatting.ranges));
}

ErrorRef CheckUpdateFormatting(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateConditionalFormattingMutation>(mutation);
  const ConditionalFormattingManager& formats = FormatsOf(workbook, change.sheet_id());
  const ConditionalFormatting& formatting = change.cf();
  // An update moves a format within the list and does not lengthen it, so here a priority equal to
  // the count is refused: with three formats stored, only 0 to 2 pass.
  if (PriorityOf(formatting) >= formats.formattings().size()) return MutInvalidCfPriorityError();
  if (formats.Get(formatting.id) == nullptr) return MutCfNotFoundError();
  // Unlike an add, the new ranges are not held to the sheet's counts.
  for (const GridRange& range : formatting.ranges) {
    if (workbook.sheet_manager().GetSheetById(range.sheet_id) == nullptr) {
      return MutSheetNotFoundError();
    }
    if (range.IsInvalid()) return InvalidGridRangeError();
  }
  if (IsCfFormulaModelInvalid(formatting.ranges, formatting.rule.get())) {
    return MutCfFormulaError();
  }
  if (permission == nullptr) return nullptr;
  // An update changes how cells look both where the format goes and where it was, so the editor
  // needs the right to edit the new ranges and the old ones alike.
  return CheckRangeEditPermission(change.sheet_id(), *permission, [&] {
    std::vector<GridRange> ranges = formatting.ranges;
    ranges.insert(ranges.end(), change.old_ranges().begin(), change.old_ranges().end());
    return ranges;
  });
}

// The permission is tested over where the format stands now, not over the ranges the mutation
// says it had.
ErrorRef CheckRemoveFormatting(const Workbook& workbook, const Mutation& mutation,
                               const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveConditionalFormattingMutation>(mutation);
  // Held in a named local because the span passed to the permission check below looks into this
  // format's ranges, which have to stay alive until that call returns.
  const ConditionalFormattingManager::Formatting stored =
      FormatsOf(workbook, change.sheet_id()).Get(change.cf_id());
  if (stored == nullptr) return MutCfNotFoundError();
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(change.sheet_id(), *permission,
                                  std::span<const GridRange>(stored->ranges));
}

DirtyRangeTracker& TrackerOf(Workbook& workbook) {
  return workbook.mutable_dirty_range_trackers().conditional_format_tracker;
}

void MarkAddedFormatting(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddConditionalFormattingMutation>(mutation);
  TrackerOf(workbook).AddDirtyRanges(kDirtyRangeForUserModify, change.cf().ranges);
}

// Old ranges are marked twice, once to clear and once to compute again, since other formats may
// still cover those cells. Moving a format from A1:A5 to A3:A8 marks A1:A8 for computing and A1:A5
// for clearing.
void MarkUpdatedFormatting(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateConditionalFormattingMutation>(mutation);
  DirtyRangeTracker& tracker = TrackerOf(workbook);
  tracker.AddDirtyRanges(kDirtyRangeForUserModify, change.cf().ranges);
  tracker.AddDirtyRanges(kDirtyRangeForUserModify, change.old_ranges());
  tracker.AddDirtyRanges(kDirtyRangeForClear, change.old_ranges());
}

// The ranges come from the mutation and not from the store, so the marks do not depend on whether
// the format is still stored when this runs.
void MarkRemovedFormatting(Workbook& workbook, const Mutation& mutation) {
  const std::vector<GridRange> old_ranges =
      AsSheetMutation<RemoveConditionalFormattingMutation>(mutation).old_ranges();
  DirtyRangeTracker& tracker = TrackerOf(workbook);
  tracker.AddDirtyRanges(kDirtyRangeForUserModify, old_ranges);
  tracker.AddDirtyRanges(kDirtyRangeForClear, old_ranges);
}

// The format store of the mutation's own sheet. The store refuses an id, priority or range that a
// check would have refused by changing nothing.
template <typename T>
ConditionalFormattingManager* OwnFormats(Sheet& sheet, const Mutation& mutation) {
  // The sheet step also runs for worksheets that merely might be read by the rule. Null for those
  // keeps the format in one store only, that of the sheet the mutation names.
  if (sheet.id() != AsSheetMutation<T>(mutation).sheet_id()) return nullptr;
  // The cast is unchecked. It relies on the applier entries at the end, which ask for a loaded
  // worksheet in their sheet step.
  return &static_cast<Worksheet&>(sheet).mutable_conditional_formatting_manager();
}

// The formula manager of a worksheet, which holds the rules of its own formats and those of other
// sheets whose formula reads it; null for a sheet without managers.
ErrorOr<ConditionalFormattingFormulaModelManager*> FormulaManagerOf(Workbook& workbook,
                                                                    const Sheet& sheet) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  WorksheetFormulaManagers* managers = support->ForSheet(sheet.id());
  return managers == nullptr ? nullptr : &managers->conditional_formatting;
}

// Whether the rule of a format of `sheet_id` reaches `sheet`: its own, or the sheet its formula
// reads.
bool RuleReaches(const ConditionalFormatting& format, const std::string& sheet_id,
                 const Sheet& sheet) {
  // The format's own sheet counts whatever the type of its rule, even with no rule at all; the
  // tests below matter only for other sheets.
  if (sheet.id() == sheet_id) return true;
  const model::CTCfRuleMsSml09* rule = format.rule.get();
  // Only an expression rule is followed to another sheet. The size test must come before the read
  // of model 0 below, which would be out of bounds on an empty list.
  if (rule == nullptr || rule->type() != model::STCfType_expression ||
      rule->formula_model_size() == 0) {
    return false;
  }
  // A reference can be given as a first and a last sheet, so the sheet order is needed to find
  // those in between. With sheets in the order A, B, C, a reference from A to C also reaches B,
  // though it does not name it.
  const DependencyData& order = static_cast<const Worksheet&>(sheet).dependency_data();
  return IsFormulaModelAffectSheet(rule->formula_model(0), sheet.id(),
                                   [&order](const std::string& first, const std::string& last) {
                                     return order.GetSheetIdsAmongTwoSheets(first, last);
                                   });
}

ErrorRef ApplyInCfSupported(Workbook& workbook, const AddConditionalFormattingMutation& change,
                            const Sheet& sheet) {
  const ConditionalFormatting& format = change.cf();
  // An invalid format, or a sheet the rule does not reach, is no error: null is the success value,
  // and the step just leaves this sheet's manager alone.
  if (format.IsInvalid() || !RuleReaches(format, change.sheet_id(), sheet)) return nullptr;
  ASSIGN_OR_RETURN(ConditionalFormattingFormulaModelManager * manager,
                   FormulaManagerOf(workbook, sheet));
  if (manager != nullptr) manager->Update(format.id, format.rule, format.ranges);
  return nullptr;
}

// Brings one sheet's formula manager from the old format to the new one. The old rule is not at
// hand, only its ranges, so what the manager already holds shows whether this sheet was concerned
// before.
ErrorRef ApplyInCfSupported(Workbook& workbook, const UpdateConditionalFormattingMutation& change,
                            const Sheet& sheet) {
  const ConditionalFormatting& format = change.cf();
  if (format.IsInvalid()) return nullptr;
  ASSIGN_OR_RETURN(ConditionalFormattingFormulaModelManager * manager,
                   FormulaManagerOf(workbook, sheet));
  if (manager == nullptr) return nullptr;
  const std::vector<GridRange> old_ranges = change.old_ranges();
  if (!RuleReaches(format, change.sheet_id(), sheet)) {
    // The old rule may have read this sheet: its records must not outlive it.
    return manager->HasExistingRule(old_ranges, format.id) ? manager->Remove(format.id, old_ranges)
                                                           : nullptr;
  }
  std::vector<GridRange> dropped;
  for (const GridRange& range : old_ranges) {
    // A range is kept only if the same rectangle on the same sheet is still there; overlap is not
    // enough. Going from A1:A5 and C1:C5 to A1:A5 and C1:C9 drops C1:C5, and the longer C1:C9 is
    // then recorded as a range of its own.
    const bool kept =
        std::any_of(format.ranges.begin(), format.ranges.end(), [&range](const GridRange& now) {
          return now.sheet_id == range.sheet_id && now.rect == range.rect;
        });
    if (!kept) dropped.push_back(range);
  }
  // The dropped ranges go before the new state is recorded. If the removal fails, the error is
  // returned and the new rule and ranges are not handed to the manager.
  RETURN_IF_ERROR(manager->Remove(format.id, dropped));
  manager->TryUpdate(format.id, format.rule, format.ranges);
  return nullptr;
}

ErrorRef ApplyInCfSupported(Workbook& workbook, const RemoveConditionalFormattingMutation& change,
                            const Sheet& sheet) {
  ASSIGN_OR_RETURN(ConditionalFormattingFormulaModelManager * manager,
                   FormulaManagerOf(workbook, sheet));
  if (manager == nullptr) return nullptr;
  // A removal carries an id and ranges but no rule, so RuleReaches cannot be used here. The
  // manager's links with the format's sheet, in either direction, decide instead whether there can
  // be anything to remove.
  if (!manager->IsReferredBy(change.sheet_id()) && !manager->IsReferringTo(change.sheet_id())) {
    return nullptr;
  }
  return manager->Remove(change.cf_id(), change.old_ranges());
}

// Adds or updates: `store` is the manager's Add or Update.
template <typename Change,
          void (ConditionalFormattingManager::*store)(const ConditionalFormatting&)>
ErrorRef StoreFormatting(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  // Runs once for each worksheet visited: the store is written on the format's own sheet alone,
  // while the formula manager step runs on all of them, so that sheets the rule reads learn of it
  // too.
  const Change& change = AsSheetMutation<Change>(mutation);
  if (ConditionalFormattingManager* formats = OwnFormats<Change>(sheet, mutation)) {
    // The same validity test stands in the manager step, so an invalid format reaches neither the
    // store nor a formula manager.
    if (!change.cf().IsInvalid()) (formats->*store)(change.cf());
  }
  return ApplyInCfSupported(workbook, change, sheet);
}

ErrorRef RemoveFormatting(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  using Change = RemoveConditionalFormattingMutation;
  const Change& change = AsSheetMutation<Change>(mutation);
  if (ConditionalFormattingManager* formats = OwnFormats<Change>(sheet, mutation)) {
    formats->Remove(change.cf_id());
  }
  // Called for other sheets as well as the format's own, since their managers may hold records of
  // a rule that reads them.
  return ApplyInCfSupported(workbook, change, sheet);
}

// Tells every worksheet's formula manager that holds the format's rule, or must now, of the format
// as an update of it over its present ranges would.
ErrorRef TellManagers(Workbook& workbook, const std::string& holder_id,
                      const ConditionalFormatting& format) {
  // The present ranges serve as both old and new, so no range is dropped. A sheet the rule reads
  // gets its records updated, and one it no longer reads loses them through the branch that asks
  // HasExistingRule.
  const UpdateConditionalFormattingMutation change(holder_id, format, format.ranges);
  const SheetManager& sheets = workbook.sheet_manager();
  for (const std::string& id : sheets.sheet_ids()) {
    const std::shared_ptr<Worksheet> reader = sheets.GetWorksheetById(id);
    // The list also has ids that give no worksheet; these have no rules to be told of.
    if (reader == nullptr) continue;
    RETURN_IF_ERROR(ApplyInCfSupported(workbook, change, *reader));
  }
  return nullptr;
}

// Stores the format with its new rule and, when `tell`, tells the managers of it.
ErrorRef StoreRewrittenRule(Workbook& workbook, Worksheet& holder,
                            const ConditionalFormatting& format, model::CTCfRuleMsSml09 rule,
                            bool tell) {
  // The copy keeps the id, priority and ranges, so the store's Update changes nothing but the
  // rule. The rule itself is const and its pointer is also handed to formula managers, so a new
  // object is made instead of editing the shared one.
  ConditionalFormatting rewritten = format;
  rewritten.rule = std::make_shared<const model::CTCfRuleMsSml09>(std::move(rule));
  holder.mutable_conditional_formatting_manager().Update(rewritten);
  // The store is written first, so an error from a manager is returned with the new rule already
  // stored.
  return tell ? TellManagers(workbook, holder.id(), rewritten) : nullptr;
}

}  // namespace

// `before` holds the formats as they were before the rows or columns changed, while the holder
// already has them as they are now. Both sets of ranges are needed, since a relative reference is
// an offset from their start: an offset of 1 reads row index 5 from a start at 4, but 7 from a
// start at 6.
ErrorRef FollowDimensionChangeInCfFormulas(
    Workbook& workbook, Worksheet& holder, const formula::RuleDimensionChange& change,
    const std::vector<std::shared_ptr<const ConditionalFormatting>>& before) {
  const formula::WorkbookRuleFormulaNames names(workbook);
  for (const auto& old : before) {
    if (old == nullptr || old->rule == nullptr) continue;
    const auto now = holder.conditional_formatting_manager().Get(old->id);
    // A format that was there before the change may be gone after it, and then has no rule left to
    // rewrite.
    if (now == nullptr) continue;
    std::optional<model::CTCfRuleMsSml09> rule = formula::CfRuleAfterDimensionChange(
        *now->rule, holder.id(), old->ranges, now->ranges, change, names.names());
    // No value means that the rule needs no rewriting, so neither the store nor the managers are
    // touched.
    if (!rule) continue;
    RETURN_IF_ERROR(StoreRewrittenRule(workbook, holder, *now, std::move(*rule), true));
  }
  return nullptr;
}

// Rewrites no rule. It finds the formats on other loaded sheets whose formulas read `changed` and
// hands them to the formula managers again, as they are stored.
ErrorRef RetellCfRulesReading(Workbook& workbook, const std::string& changed) {
  const SheetManager& sheets = workbook.sheet_manager();
  const auto among = [&sheets](const std::string& first, const std::string& last) {
    return sheets.GetSheetIdsAmongTwoSheets(first, last);
  };
  for (const std::string& id : sheets.sheet_ids()) {
    const std::shared_ptr<Worksheet> holder = sheets.GetWorksheetById(id);
    if (id == changed || holder == nullptr || !holder->HasLoaded()) continue;
    // The live list can be walked here because TellManagers writes to the formula managers and not
    // to this store; the functions that store a rewritten rule copy the list first.
    for (const auto& format : holder->conditional_formatting_manager().formattings()) {
      if (format == nullptr || format->rule == nullptr) continue;
      const bool reads = std::ranges::any_of(
          format->rule->formula_model(), [&](const model::CTFormulaModel& model) {
            return IsFormulaModelAffectSheet(model, changed, among);
          });
      // One model that reads the sheet is enough, and the format is then told to the managers of
      // all worksheets, not just that of `changed`.
      if (reads) RETURN_IF_ERROR(TellManagers(workbook, id, *format));
    }
  }
  return nullptr;
}

ErrorRef FollowSheetDeletionInCfFormulas(Workbook& workbook, Worksheet& holder,
                                         const std::string& deleted, int64_t index) {
  const formula::SheetDeletionRuleFormulaNames deletion(workbook, deleted, index);
  // A copy of the list, because StoreRewrittenRule updates the same store inside the loop. The
  // copied pointers keep each old format alive while its rewritten form replaces it.
  const std::vector<std::shared_ptr<const ConditionalFormatting>> formats =
      holder.conditional_formatting_manager().formattings();
  for (const auto& format : formats) {
    if (format == nullptr || format->rule == nullptr) continue;
    std::optional<model::CTCfRuleMsSml09> rule =
        formula::CfRuleAfterSheetDeletion(*format->rule, holder.id(), format->ranges, deleted,
                                          deletion.sheet_order(), deletion.names());
    if (!rule) continue;
    RETURN_IF_ERROR(StoreRewrittenRule(workbook, holder, *format, std::move(*rule), true));
  }
  return nullptr;
}

// Works like the deletion case, over a copy of the list, but stops at the store: no formula
// manager is told.
ErrorRef FollowSheetRenameInCfFormulas(Workbook& workbook, Worksheet& holder,
                                       const std::string& renamed) {
  const formula::WorkbookRuleFormulaNames names(workbook);
  const std::vector<std::shared_ptr<const ConditionalFormatting>> formats =
      holder.conditional_formatting_manager().formattings();
  for (const auto& format : formats) {
    if (format == nullptr || format->rule == nullptr) continue;
    std::optional<model::CTCfRuleMsSml09> rule = formula::CfRuleAfterSheetRename(
        *format->rule, holder.id(), format->ranges, renamed, names.names());
    if (!rule) continue;
    // The models name sheets by id and stay as they are.
    RETURN_IF_ERROR(StoreRewrittenRule(workbook, holder, *format, std::move(*rule), false));
  }
  return nullptr;
}

// Finds whether a reference would start above the first row or left of the first column. Only the
// starts of references are looked at, and a missing rule counts as valid.
bool IsCfFormulaModelInvalid(const std::vector<GridRange>& ranges,
                             const model::CTCfRuleMsSml09* rule) {
  if (rule == nullptr) return false;
  int64_t first_row = kLastRowIndex;
  int64_t first_col = kLastColIndex;
  if (!ranges.empty()) {
    // The smallest start is the strictest case: an offset that stays on the sheet from there does
    // so from every later start. Row and column are taken apart, so starts at row 2, column 7 and
    // row 8, column 1 give row 2 and column 1.
    first_row = std::ranges::min(ranges, {}, [](const GridRange& r) {
                  return r.rect.start.row;
                }).rect.start.row;
    first_col = std::ranges::min(ranges, {}, [](const GridRange& r) {
                  return r.rect.start.col;
                }).rect.start.col;
  }
  for (const model::CTFormulaModel& model : rule->formula_model()) {
    for (const model::CTFormulaItem& item : model.formula_part_list()) {
      if (!item.has_range_info()) continue;
      const model::CTFormulaRangeInfo& info = item.range_info();
      // A relative index is an offset that may be negative; an absolute one is used as it is. With
      // ranges starting at row index 4, a relative -5 gives -1 and makes the rule invalid, while
      // -4 gives 0 and passes.
      const int64_t row =
          info.start_row_index().value() + (info.is_start_row_relative().value() ? first_row : 0);
      const int64_t col =
          info.start_col_index().value() + (info.is_start_col_relative().value() ? first_col : 0);
      if (row < 0 || col < 0) return true;
    }
  }
  return false;
}

// The sheet step depends on all worksheets being named as affected: with the own sheet alone, the
// managers of other sheets that the formula reads would get no record of the rule.
const MutationApplier kAddConditionalFormattingApplier{
    .name = "AddConditionalFormattingApplier",
    .kind = mutation::pb::Type_add_conditional_formatting,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<AddConditionalFormattingMutation>,
    .check = CheckAddFormatting,
    .apply_in_workbook = MarkAddedFormatting,
    .apply_in_sheet =
        StoreFormatting<AddConditionalFormattingMutation, &ConditionalFormattingManager::Add>,
    .needs_sheet_check = true,
};

// Shares its sheet step with the add; the template arguments choose the store's method, and the
// mutation type chooses which ApplyInCfSupported overload runs.
const MutationApplier kUpdateConditionalFormattingApplier{
    .name = "UpdateConditionalFormattingApplier",
    .kind = mutation::pb::Type_update_conditional_formatting,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<UpdateConditionalFormattingMutation>,
    .check = CheckUpdateFormatting,
    .apply_in_workbook = MarkUpdatedFormatting,
    .apply_in_sheet =
        StoreFormatting<UpdateConditionalFormattingMutation, &ConditionalFormattingManager::Update>,
    .needs_sheet_check = true,
};

// Has a sheet step of its own, because a removal carries only an id and old ranges, with no format
// to test or store.
const MutationApplier kRemoveConditionalFormattingApplier{
    .name = "RemoveConditionalFormattingApplier",
    .kind = mutation::pb::Type_remove_conditional_formatting,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<RemoveConditionalFormattingMutation>,
    .check = CheckRemoveFormatting,
    .apply_in_workbook = MarkRemovedFormatting,
    .apply_in_sheet = RemoveFormatting,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
