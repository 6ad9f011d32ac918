#include "collab/core/sheet/recognizer/number_spelling.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/recognizer/number.h"

namespace brevane::docs::core::sheet {
namespace {

// The spaces that part thousands in French and other locales.
#define NBSP "\xC2\xA0"
#define NNBSP "\xE2\x80\xAF"

TEST(NumberSpelling, TellsTheDecimalMarkThatCanHaveWrittenANumber) {
  constexpr DecimalMarks kNone = DecimalMarks::kNone;
  const struct {
    DecimalMarks alone;
    DecimalMarks beside_words;
    std::vector<std::string_view> texts;
  } cases[] = {
      // Plain numbers, and those whose marks fit either way.
      {DecimalMarks::kEither,
       kNone,
       {"12", "0012", "  -4 ", "- 4", "(12)", "（7）", "2.000", "0.500", "1234.567", "1,234",
        "1 234", "1" NBSP "234" NBSP "567", "1'234", "1e5", "5%", "$5", "1,234e2",
        // Letters beside digits that make no exponent are a unit.
        "1e", "e5", "5°", "12 kg"}},
      {DecimalMarks::kPoint,
       kNone,
       {
           "1.5",      ".5",      "5.",           "1.2345", "1,234.56",     "1,234,567", "1'234.50",
           "1’234.50", "1 234.5", "CHF 1'234.50", "$1.50",  "5.5%",         "(2.5)",     "2.5-",
           "1.5e3",    "-1.5E-3", "1,234.567",    "1.5 E3", "1,234.56 BRL", "₫1.50",     "1.5.",
       }},
      {DecimalMarks::kComma,
       kNone,
       {"2,5", ",5", "-4,5", "1.234,56", "1.500.000", "1.234.567,5", "5,5%", "5,5 %", "-1,5%",
        "1,50€", "1,50 €", "€1,50", "$1,50", "2,5-", "(2,5)", "1,5e3", "1 234,56",
        "1" NBSP "234,56", "1" NNBSP "234,56", "1" NNBSP "234,56" NBSP "€", "CHF 1'234,50",
        "1.234,567", "1,2345", "-€ 12,50", "(12,50 €)", "12,50 €-", "（2,5）", "1,50 ₫", "1,5 E3",
        "1,5 e-3", "1,5 E+3", "1.234,5 E3",
        // Numbers among signs, each read.
        "1,5 ± 0,1", "~1,5", "1,5 ‰", "1,50″", "(2,5", "2,5)", "12,50 €/€",
        // Two marks tell beside words too.
        "1.234,56 m2", "ca. 1.234,56 kg"}},
      // A number's only mark beside letters, glued or spaced, whatever they spell, on either side
      // or both; a unit of several words or with digits too.
      {kNone,
       DecimalMarks::kComma,
       {"1,50 RON",
        "1,50 BRL",
        "1,50 INR",
        "1,50 TL",
        "kn 1,50",
        "1,50 lei",
        "1,50 руб.",
        "SFr. 1,50",
        "S/. 1,50",
        "1,50RON",
        "RON1,50",
        "-kn 1,50",
        "(1,50 lei)",
        "1,50 lei-",
        "1,5 kg",
        "12,5 m²",
        "1,5 cm³",
        "A-12,5",
        "1,5 Mio. €",
        "1,5 Mrd. EUR",
        "1,50 F CFA",
        "1,50 € netto",
        "1,50 € inkl. MwSt.",
        "ca. 1,5 kg",
        "ab 1,50 €",
        "-1,50 € (Gutschrift)",
        "75,50 m2",
        "12,50 €/m2",
        "1,5 l/100km",
        "1,50 kg CO2",
        "Preis 2,5x",
        "1,5 E 3",
        "20,5 °C",
        "1,5 E",
        "items 3,4",
        "Apt 4,5",
        "Preis ca. 1,50 € pro Stück"}},
      {kNone,
       DecimalMarks::kPoint,
       {"Version 2.5", "Kap. 3.2", "1.50 USD", "5. kg", "about 1.5 kg", "1.5 l/100km", "1.5e3.5"}},
      {kNone,
       kNone,
       {"", " ", "x", "1.2.3", "29.02.2024", "13:45", "2024-02-29", "+49 30 1234", "1,23.4", "12 5",
        "1.234.56", "1.234 567,5", "0x1F", "%", "-", "€", "1,,5", "1 ,5", "'5", "--5", "5%%",
        "Köln", "N/A", "Box of 12", "2024 Q1", "m2 x", "pp. 1,2,3",
        // Numbers that tell both marks tell neither.
        "1.5 or 2,5 kg", "2,5 ~ 1.5"}},
  };
  for (const auto& [alone, beside_words, texts] : cases) {
    for (const std::string_view text : texts) {
      const NumberSpelling read = ReadNumberSpelling(text, true);
      EXPECT_EQ(read.marks, alone) << text;
      EXPECT_EQ(read.marks_beside_words, beside_words) << text;
    }
  }
}

TEST(NumberSpelling, GivesTheValueOfAPlainNumberAlone) {
  for (const std::string_view text :
       {"12", "-2.5", "(3)", ".5", "5.", "+ 8", "1.5", "2.000", "12345678901234567890", "2,5", "5%",
        "$5", "1e5", "1,234", "x", ""}) {
    EXPECT_EQ(ReadNumberSpelling(text, true).value, RecognizeNumericValue(text, true)) << text;
  }
}

// Every text of digits, marks, signs and spaces that reads as a plain number is a number of
// marks that fit it.
TEST(NumberSpelling, ReadsEveryPlainNumberAsANumber) {
  std::mt19937 random(7);
  constexpr std::string_view kBytes = "0123456789.,+- ()";
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const size_t length = 1 + random() % 7;
    for (size_t i = 0; i < length; ++i) text += kBytes[random() % kBytes.size()];
    const NumberSpelling read = ReadNumberSpelling(text, false);
    if (!read.value) continue;
    EXPECT_NE(read.marks, DecimalMarks::kNone) << text;
    const DecimalMarks other =
        text.find('.') == std::string::npos ? DecimalMarks::kPoint : DecimalMarks::kComma;
    EXPECT_NE(read.marks, other) << text;
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
