// Every formula of the real workbooks parses, and the text written from its nodes parses back to
// the same nodes and, but for spacing and spelling, is the formula as the file holds it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/path/path.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/testing/corpus_formulas.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula {
namespace {

const nio::Path kWorkbooks = nio::Path(BREVANE_SHARED_DIR) / "corpus" / "xlsx";

bool HasBracketOutsideQuotes(std::string_view formula) {
  char quote = 0;
  for (char c : formula) {
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      return true;
    }
  }
  return false;
}

// The formula without the spaces that the written text leaves out, in upper case outside quotes.
std::string Normalised(std::string_view formula) {
  std::string out;
  char quote = 0;
  for (char c : formula) {
    if (quote != 0) {
      out += c;
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out += c;
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

std::string Describe(const std::vector<BaseNodePtr>& nodes) {
  std::string text;
  for (const BaseNodePtr& node : nodes) text += node->ToString() + " ";
  return text;
}

TEST(FormulaCorpusTest, FormulasParseAndWriteBack) {
  size_t formulas = 0;
  const auto visit = [&](const std::string& path, const std::vector<std::string>& sheets,
                         const std::string& formula) {
    SCOPED_TRACE(path + ": " + formula);
    ++formulas;
    SheetListSource source(sheets);
    Parser parser(&source);
    ErrorOr<std::vector<BaseNodePtr>> nodes =
        parser.Parse(formula, "id-" + sheets[0], ParseType::kOther);
    // The grammar has no table references ("Table1[Column]") nor references to other
    // workbooks ("[1]Sheet1!A1").
    if (HasBracketOutsideQuotes(formula)) {
      EXPECT_FALSE(nodes.ok());
      return;
    }
    EXPECT_TRUE(nodes.ok());
    if (!nodes.ok()) return;
    const std::string text = FormulaText(*nodes, source);
    ErrorOr<std::vector<BaseNodePtr>> again =
        parser.Parse(text, "id-" + sheets[0], ParseType::kOther);
    EXPECT_TRUE(again.ok()) << text;
    if (!again.ok()) return;
    EXPECT_EQ(Describe(*again), Describe(*nodes)) << text;
    EXPECT_EQ(Normalised(text), Normalised(formula));
  };
  ASSERT_GT(ForEachCorpusFormula(kWorkbooks.text(), visit), 0U);
  EXPECT_GT(formulas, 800U);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
