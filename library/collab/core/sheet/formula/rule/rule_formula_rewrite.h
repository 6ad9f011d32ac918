// Rule formulas under structural changes. A conditional-format rule keeps its formulas as texts
// written for the top-left corner of its ranges (its anchor), beside the models the engine
// calculates. When rows, columns or sheets change, these texts must say after the change what
// they said before it, as cell formulas do: they are parsed, their models rewritten by the same
// shift that rewrites cell formulas, and printed again. A text that no change concerns is kept byte
// for byte, and so is a text that does not parse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/change/formula_mutation.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/workbook/defined_name.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {
class Workbook;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet::formula {

// What parsing and printing a rule's texts ask of the workbook. The parse source must know every
// sheet that the texts may name, including one that the change deletes.
struct RuleFormulaNames {
  SupportedParseDataSource* parse = nullptr;
  formula_model::SheetNameOf sheet_name_of;
  formula_model::DefinedNameOf defined_name_of;
};

// Names as the workbook holds them now. Reads the workbook, which must outlive it.
class WorkbookRuleFormulaNames {
 public:
  explicit WorkbookRuleFormulaNames(const Workbook& workbook);
  WorkbookRuleFormulaNames(const WorkbookRuleFormulaNames&) = delete;
  WorkbookRuleFormulaNames& operator=(const WorkbookRuleFormulaNames&) = delete;
  const RuleFormulaNames& names() const { return names_; }

 private:
  DefinedNameParseDataSource source_;
  ParseDataSourceOf<DefinedNameParseDataSource> parse_;
  RuleFormulaNames names_;
};

// The names of a workbook from which sheet `deleted` has just gone, as its formulas still name
// it: a sheet name that names no sheet is taken for the deleted sheet. So a text written before
// the deletion still reads where it pointed, also where the deleted sheet's name is no longer
// known. `sheet_order` holds every sheet id in order, the deleted one included.
class SheetDeletionParseSource final : public SupportedParseDataSource {
 public:
  // `names` is not owned and must outlive the source.
  SheetDeletionParseSource(SupportedParseDataSource& names, std::string deleted,
                           std::vector<std::string> sheet_order)
      : names_(names), deleted_(std::move(deleted)), order_(std::move(sheet_order)) {}

  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first_id,
                                                     const std::string& second_id) override;
  std::vector<std::string> GetSheetNames() override { return names_.GetSheetNames(); }
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) override {
    return names_.GetSheetNameBySheetId(id);
  }
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override;
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const override {
    return names_.GetDefinedNameByName(name);
  }
  const std::vector<std::string>& sheet_order() const { return order_; }

 private:
  SupportedParseDataSource& names_;
  std::string deleted_;
  std::vector<std::string> order_;
};

// Rewrites a model for a formula standing at `at` before the change, so that it holds at the
// place `at` has after it; false when the change leaves the model as it is.
using RuleModelRewrite = std::function<bool(const Location& at, model::CTFormulaModel& model)>;

// Where a rule's formulas stand. Its texts are parsed as written at `parsed_at` (its anchor before
// the change); the formulas are those of the cell `formula_at` before the change (the cell that
// becomes the anchor); the texts are printed at `printed_at` (the anchor after the change).
struct RuleFormulaPlace {
  std::string sheet_id;
  Location parsed_at;
  Location formula_at;
  Location printed_at;
};

// The rule with its formula texts (its own and those of its value objects) and its calculation
// models rewritten; nothing when the change leaves every one of them as it was.
std::optional<model::CTCfRuleMsSml09> RewriteCfRuleFormulas(const model::CTCfRuleMsSml09& rule,
                                                            const RuleFormulaPlace& place,
                                                            const RuleFormulaNames& names,
                                                            const RuleModelRewrite& rewrite);

// Rows or columns `index` .. `index` + `count` - 1 of sheet `changed`, inserted or deleted.
struct RuleDimensionChange {
  std::string changed;
  int64_t index = 0;
  int64_t count = 0;
  DimensionKind dimension = DimensionKind::kRows;
  bool insert = true;
};

// The rule of a conditional format of sheet `sheet_id` over `before` after the change, which left
// the format over `after` (the same ranges on another sheet than the changed one); nothing when
// its formulas stay as they were.
std::optional<model::CTCfRuleMsSml09> CfRuleAfterDimensionChange(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& before, const std::vector<GridRange>& after,
    const RuleDimensionChange& change, const RuleFormulaNames& names);

// The rule after sheet `deleted` goes: what named it alone becomes "#REF!", a run of sheets ending
// at it shrinks. `sheet_order` holds every sheet id in order, the deleted one included.
std::optional<model::CTCfRuleMsSml09> CfRuleAfterSheetDeletion(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& ranges, const std::string& deleted,
    std::span<const std::string> sheet_order, const RuleFormulaNames& names);

// The place before a change of rows or columns of a cell that stands at `after` after it:
// `index` and `count` as the change gives them, on the changed dimension.
Location PlaceBeforeDimensionChange(const Location& after, bool insert, bool rows, int64_t index,
                                    int64_t count);

}  // namespace brevane::docs::core::sheet::formula
