// Rule formulas under structural changes. A conditional-format rule keeps its formulas as texts
// written for the top-left corner of its ranges (its anchor), and a data validation its two
// formulas as texts written for the first cell of its ranges, beside the models the engine
// calculates. When rows, columns or sheets change, these texts must say after the change what
// they said before it, as cell formulas do: they are parsed, their models rewritten by the same
// shift that rewrites cell formulas, and printed again. A text that no change concerns is kept byte
// for byte, and so is a text that does not parse.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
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
class Worksheet;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet::formula {

// What parsing and printing a rule's texts ask of the workbook. The parse source must know every
// sheet that the texts may name, including one that the change deletes.
struct RuleFormulaNames {
  SupportedParseDataSource* parse = nullptr;
  formula_model::SheetNameOf sheet_name_of;
  formula_model::DefinedNameOf defined_name_of;
};

// Names as the workbook holds them now; a sheet name that no sheet holds, but that a sheet had
// before a rename, names that sheet. Reads the workbook, which must outlive it.
class WorkbookRuleFormulaNames {
 public:
  explicit WorkbookRuleFormulaNames(const Workbook& workbook);
  WorkbookRuleFormulaNames(const WorkbookRuleFormulaNames&) = delete;
  WorkbookRuleFormulaNames& operator=(const WorkbookRuleFormulaNames&) = delete;
  const RuleFormulaNames& names() const { return names_; }

 private:
  class Parse final : public ParseDataSourceOf<DefinedNameParseDataSource> {
   public:
    Parse(const DefinedNameParseDataSource& source, const Workbook& workbook)
        : ParseDataSourceOf(source), workbook_(workbook) {}
    std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override;

   private:
    const Workbook& workbook_;
  };

  DefinedNameParseDataSource source_;
  Parse parse_;
  RuleFormulaNames names_;
};

// The names of a workbook from which sheet `deleted` has just gone, as its formulas still name
// it: runs of sheets read over the sheet order before the deletion, and `names` must still read
// the deleted sheet's name (the workbook keeps it as a former name). So a text written before the
// deletion still reads where it pointed. `sheet_order` holds every sheet id in order, the deleted
// one included.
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
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override {
    return names_.GetSheetIdBySheetName(name);
  }
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const override {
    return names_.GetDefinedNameByName(name);
  }
  const std::vector<std::string>& sheet_order() const { return order_; }

 private:
  SupportedParseDataSource& names_;
  std::string deleted_;
  std::vector<std::string> order_;
};

// Every sheet id of `workbook` in order, with sheet `deleted` put back at `index` where it has
// gone.
std::vector<std::string> SheetOrderWithDeleted(const Workbook& workbook, const std::string& deleted,
                                               int64_t index);

// The names of a workbook from which sheet `deleted`, at `index` of the sheet order, has just gone,
// as its formulas still name it (see SheetDeletionParseSource).
class SheetDeletionRuleFormulaNames {
 public:
  SheetDeletionRuleFormulaNames(const Workbook& workbook, const std::string& deleted,
                                int64_t index);
  SheetDeletionRuleFormulaNames(const SheetDeletionRuleFormulaNames&) = delete;
  SheetDeletionRuleFormulaNames& operator=(const SheetDeletionRuleFormulaNames&) = delete;
  const RuleFormulaNames& names() const { return names_; }
  const std::vector<std::string>& sheet_order() const { return parse_.sheet_order(); }

 private:
  WorkbookRuleFormulaNames workbook_names_;
  SheetDeletionParseSource parse_;
  RuleFormulaNames names_;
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

// Rewrites one formula text of a rule in place, printed as `print` gives it; false when it stays as
// it is. A text is written again only when its model changes, or when its anchor moves and it reads
// relative cells; one that does not parse stays.
bool RewriteRuleFormulaText(google::protobuf::StringValue& text, const RuleFormulaPlace& place,
                            const RuleFormulaNames& names, const RuleModelRewrite& rewrite,
                            formula_model::FormulaSerializeType print);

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

// A data validation's formula texts (`formula1`, `formula2`, in the file's form) and their models
// rewritten; nothing when the change leaves them all as they were.
std::optional<model::CTDataValidation> RewriteDvRuleFormulas(const model::CTDataValidation& rule,
                                                             const RuleFormulaPlace& place,
                                                             const RuleFormulaNames& names,
                                                             const RuleModelRewrite& rewrite);

// The ranges of a validation's `sqref` on sheet `sheet_id`, in their order; a piece that does not
// read is left out.
std::vector<GridRange> DvRuleRanges(const model::CTDataValidation& rule,
                                    const std::string& sheet_id);
// `ranges` as a `sqref`: their references, one space between two.
std::string DvRuleSqref(const std::vector<GridRange>& ranges);
// Where a validation's formulas stand: the first cell of its first range.
Location DvRuleAnchor(const std::vector<GridRange>& ranges);

// A validation of sheet `sheet_id` after the change: its ranges moved with the change (on the
// changed sheet), its formulas rewritten for its first cell; nothing when neither its formulas
// nor its ranges change. A rule whose `sqref` names no range keeps its texts.
std::optional<model::CTDataValidation> DvRuleAfterDimensionChange(
    const model::CTDataValidation& rule, const std::string& sheet_id,
    const RuleDimensionChange& change, const RuleFormulaNames& names);

// The validation rules of a worksheet with the cells that carry each, in column-first order, by
// rule id; ids that name no stored rule are left out. Costs what the sheet's validated cells do.
std::map<int32_t, std::vector<Location>> DvRuleCells(const Worksheet& worksheet);

// The validation with its formula texts written for the cell `at` of sheet `sheet_id`, from its
// first cell; as it is where the two are one, where its texts read no relative cell, and where its
// `sqref` names no range.
model::CTDataValidation DvRuleAt(const model::CTDataValidation& rule, const std::string& sheet_id,
                                 const Location& at, const RuleFormulaNames& names);

// The validation after sheet `deleted` goes, as `CfRuleAfterSheetDeletion` gives a format's rule.
std::optional<model::CTDataValidation> DvRuleAfterSheetDeletion(
    const model::CTDataValidation& rule, const std::string& sheet_id, const Location& anchor,
    const std::string& deleted, std::span<const std::string> sheet_order,
    const RuleFormulaNames& names);

// The rule after sheet `renamed` took its present name: texts that name the sheet written with it.
// The parse source must know the former name (see WorkbookRuleFormulaNames).
std::optional<model::CTCfRuleMsSml09> CfRuleAfterSheetRename(const model::CTCfRuleMsSml09& rule,
                                                             const std::string& sheet_id,
                                                             const std::vector<GridRange>& ranges,
                                                             const std::string& renamed,
                                                             const RuleFormulaNames& names);
std::optional<model::CTDataValidation> DvRuleAfterSheetRename(const model::CTDataValidation& rule,
                                                              const std::string& sheet_id,
                                                              const std::string& renamed,
                                                              const RuleFormulaNames& names);

// The place before a change of rows or columns of a cell that stands at `after` after it:
// `index` and `count` as the change gives them, on the changed dimension.
Location PlaceBeforeDimensionChange(const Location& after, bool insert, bool rows, int64_t index,
                                    int64_t count);

}  // namespace brevane::docs::core::sheet::formula
