#include "collab/core/sheet/formula/error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace brevane::docs::core::sheet::formula {
namespace {

TEST(ErrorCodeTest, Texts) {
  EXPECT_EQ(GetFormulaError("#DIV/0!"), 2);
  EXPECT_EQ(GetFormulaError("#N/A"), 3);
  EXPECT_EQ(GetFormulaError("#VIEW_ERROR!"), 18);
  EXPECT_EQ(GetFormulaError("#div/0!"), 0);
  EXPECT_EQ(GetFormulaError(" #N/A"), 0);
  EXPECT_EQ(GetFormulaError(""), 0);
  EXPECT_EQ(GetSTErrorCode(std::string("#SPILL!")), 9);
  // A text that names no error of the model, such as one a newer program wrote, is the error that
  // names no kind, not #NULL!.
  EXPECT_EQ(GetSTErrorCode(std::string("#CALC!")), 1);
  EXPECT_EQ(GetSTErrorCode(std::string("")), 1);
  EXPECT_EQ(GetErrorStr(FormulaError{47}), "#VALUE!");
  EXPECT_EQ(GetErrorStr(FormulaError{10}), "");
  EXPECT_EQ(GetErrorStr(FormulaError{0}), "#ERROR!");
  EXPECT_EQ(GetErrorStr(FormulaError{99}), "#ERROR!");
  EXPECT_EQ(GetErrorStr(STErrorCode{11}), "#GETTING_DATA");
  EXPECT_EQ(GetErrorStr(STErrorCode{13}), "");
}

// Whatever code a text is written for reads back as an error of that text, in the model and in a
// file; the codes that files cannot spell are written as the error that spreadsheets read for them.
TEST(ErrorCodeTest, WrittenTextsReadBackAsTheirErrors) {
  for (int32_t kind = 0; kind <= kLastFormulaError + 1; ++kind) {
    const std::string text = GetWrittenErrorStr(FormulaError{kind});
    const STErrorCode code = GetSTErrorCode(FormulaError{kind});
    const std::string own = GetErrorStr(code);
    EXPECT_EQ(text, own.empty() ? "#VALUE!" : own) << kind;
    EXPECT_EQ(GetErrorStr(GetSTErrorCode(text)), text) << kind;
  }
  const std::pair<int32_t, std::string_view> kFileTexts[] = {
      {1, "#VALUE!"},  {2, "#NULL!"},   {3, "#DIV/0!"},        {4, "#VALUE!"},
      {5, "#REF!"},    {6, "#NAME?"},   {7, "#NUM!"},          {8, "#N/A"},
      {9, "#VALUE!"},  {10, "#VALUE!"}, {11, "#GETTING_DATA"}, {13, "#VALUE!"},
      {16, "#VALUE!"}, {18, "#VALUE!"}, {0, "#VALUE!"},        {19, "#VALUE!"},
  };
  for (const auto& [code, text] : kFileTexts) {
    EXPECT_EQ(GetFileErrorText(STErrorCode{code}), text) << code;
    const STErrorCode back = GetSTErrorCodeOfFileText(text);
    EXPECT_EQ(GetFileErrorText(back), text) << code;
  }
  for (const char* text : {"#ERROR!", "#SPILL!", "#VIEW_ERROR!", "#CALC!", "#n/a", ""}) {
    EXPECT_EQ(GetSTErrorCodeOfFileText(text), 1) << text;
  }
}

TEST(ErrorCodeTest, Codes) {
  EXPECT_EQ(ConvertToFormulaError(STErrorCode{3}), 2);
  EXPECT_EQ(ConvertToFormulaError(STErrorCode{16}), 24);
  EXPECT_EQ(ConvertToFormulaError(STErrorCode{1}), 9);
  EXPECT_EQ(ConvertToFormulaError(STErrorCode{19}), 9);
  // Every text names the kind whose code has that text.
  for (const char* text : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A",
                           "#ERROR!", "#SPILL!", "#GETTING_DATA", "#VIEW_ERROR!"}) {
    EXPECT_EQ(GetErrorStr(GetFormulaError(text)), text);
    EXPECT_EQ(GetSTErrorCode(GetFormulaError(text)), GetSTErrorCode(std::string(text)));
  }
}

TEST(ErrorCodeTest, MessageIds) {
  const FormulaErrorOption lookup{STErrorCode{8},
                                  model::STFormulaErrorMessageId_lookupValueNotFound};
  EXPECT_EQ(ConvertToFormulaError(lookup), 49);
  EXPECT_EQ(GetSTErrorCode(FormulaError{49}), 8);
  EXPECT_EQ(GetSTErrorHelperMessageId(FormulaError{49}), 24);
  EXPECT_EQ(ConvertToFormulaError(FormulaErrorOption{STErrorCode{8}}), 3);
  EXPECT_EQ(
      ConvertToFormulaError({STErrorCode{4}, static_cast<model::STFormulaErrorMessageId>(35)}), 9);
  // A message id travels through its kind and back, but for the five kinds without one.
  for (int id = 1; id <= 34; ++id) {
    const auto message = static_cast<model::STFormulaErrorMessageId>(id);
    const FormulaError kind = ConvertToFormulaError({STErrorCode{1}, message});
    switch (id) {
      case 11:
        EXPECT_EQ(kind, 9);
        break;
      case 17:
        EXPECT_EQ(kind, 7);
        break;
      case 21:
      case 22:
      case 23:
        EXPECT_EQ(kind, id == 21 ? 33 : id == 22 ? 34 : 36);
        EXPECT_EQ(GetSTErrorHelperMessageId(kind), 0);
        break;
      default:
        EXPECT_EQ(GetSTErrorHelperMessageId(kind), message) << id;
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
