// Every formula of the real workbooks becomes a model whose text, in the file's form, reads back as
// the same model and says what the parse tree says; a formula the grammar refuses stays whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/testing/corpus_formulas.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula_model {
namespace {

TEST(FormulaModelCorpusTest, ModelsPrintBack) {
  size_t formulas = 0;
  size_t structured = 0;
  size_t kept_whole = 0;
  const auto visit = [&](const std::string& path, const std::vector<std::string>& sheets,
                         const std::string& formula) {
    SCOPED_TRACE(path + ": " + formula);
    ++formulas;
    formula::SheetListSource source(sheets);
    const std::string sheet = "id-" + sheets[0];
    const SheetNameOf names = [&source](const std::string& id) {
      return source.GetSheetNameBySheetId(id);
    };
    const DefinedNameOf no_names = [](const std::string&) { return nullptr; };
    // Anchored inside the sheet, so that references above and left of it are kept too.
    constexpr int64_t kRow = 40;
    constexpr int64_t kCol = 6;
    const std::optional<model::CTFormulaModel> model =
        String2FormulaModelWithCheck("=" + formula, kRow, kCol, sheet, &source, ParseType::kCell);
    if (!model) {
      ++kept_whole;
      const model::CTFormulaModel kept =
          String2FormulaModel("=" + formula, kRow, kCol, sheet, &source, ParseType::kCell);
      ASSERT_EQ(kept.formula_part_list_size(), 1);
      EXPECT_EQ(kept.formula_part_list(0).part_str().value(), "=" + formula);
      return;
    }
    if (!GetAllRangeInfoPtr(*model).empty()) ++structured;
    const std::string text =
        FormulaModel2String(*model, kRow, kCol, names, no_names, FormulaSerializeType::kModel);
    const std::optional<model::CTFormulaModel> again =
        String2FormulaModelWithCheck(text, kRow, kCol, sheet, &source, ParseType::kCell);
    ASSERT_TRUE(again) << text;
    EXPECT_TRUE(FormulaModelEquals(&*model, &*again)) << text;
    // The same text as the writer from the parse tree gives.
    formula::Parser parser(&source);
    ErrorOr<std::vector<formula::BaseNodePtr>> nodes =
        parser.Parse(formula, sheet, ParseType::kCell);
    ASSERT_TRUE(nodes.ok());
    EXPECT_EQ(text, "=" + formula::FormulaText(*nodes, source));
  };
  ASSERT_GT(formula::ForEachCorpusFormula(std::string(BREVANE_SHARED_DIR) + "/corpus/xlsx", visit),
            0U);
  EXPECT_GT(formulas, 800U);
  EXPECT_GT(structured, 50U) << formulas << " formulas, " << kept_whole << " kept whole";
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula_model
