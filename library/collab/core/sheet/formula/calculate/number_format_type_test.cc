/*
 * Runs number-format codes through the typing, clearing and decimal-place functions, then
 * exercises the LRU cache class directly. The first two tests are mostly tables of input and
 * expected result, so a new case is one more row. The checks are EXPECT macros, which record a
 * failure and go on, and the table loops print the code of a failing row. The tests share no
 * fixture.
 */
#include "collab/core/sheet/formula/calculate/number_format_type.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "collab/core/sheet/formula/calculate/lru_cache.h"

namespace brevane::docs::core::sheet::formula {
namespace {

using Type = FormulaNumberFormatType;

// Some rows pin choices that are easy to upset: #,##0.00 is currency although it has no symbol,
// [$EUR-804] before the same digits gives number, and 0.00;0% gives number because its two
// sections differ.
TEST(NumberFormatType, WholeCodes) {
  const struct {
    const char* code;
    Type type;
  } cases[] = {
      {"", Type::kFormatGeneral},
      {"General", Type::kFormatGeneral},
      {"0;@", Type::kFormatGeneral},
      {"[$-804]General", Type::kFormatGeneral},
      {"@", Type::kFormatText},
      {"0.00", Type::kFormatNumber},
      {"0.00;-0.00;0;@", Type::kFormatNumber},
      {"# ?/?", Type::kFormatNumber},
      {"000000", Type::kFormatNumber},
      {"0.00;0%", Type::kFormatNumber},
      {"0;0;0;0;0", Type::kFormatNumber},
      {"#,##0.00", Type::kFormatCurrency},
      {"#,##0;[Red]-#,##0", Type::kFormatCurrency},
      {"#,##0.00;[\xE7\xBA\xA2\xE8\x89\xB2]-#,##0.00", Type::kFormatCurrency},
      {"[$\xC2\xA5-804]#,##0.00", Type::kFormatCurrency},
      {"\"\xC2\xA5\"#,##0.00", Type::kFormatCurrency},
      {"$#,##0", Type::kFormatCurrency},
      {"[$\xC2\xA5-804]#,##0.00;[Red]\\-[$\xC2\xA5-804]#,##0.00", Type::kFormatCurrency},
      {"[$EUR-804]#,##0.00", Type::kFormatNumber},
      {"0.00%", Type::kFormatPercent},
      {"0.00E+00", Type::kFormatScientific},
      {"##0.0E+0", Type::kFormatScientific},
      {"yyyy/m/d", Type::kFormatDate},
      {"aaaa", Type::kFormatDate},
      {"d-mmm", Type::kFormatDate},
      {"mmmm", Type::kFormatDate},
      {"h:mm:ss", Type::kFormatTime},
      {"h:mm:ss;@", Type::kFormatTime},
      {"mm:ss", Type::kFormatTime},
      {"[h]:mm:ss", Type::kFormatTime},
      {"h:mm AM/PM", Type::kFormatTime},
      {"h:mm pm", Type::kFormatTime},
      {"yyyy/m/d h:mm", Type::kFormatDateTime},
      {"[Red]\"text\"", Type::kFormatGeneral},
  };
  for (const auto& c : cases) {
    // Both entry points must agree, so that going through the cache cannot change a type.
    EXPECT_EQ(ParseFullFormatCodeToNumberFormatType(c.code), c.type) << c.code;
    EXPECT_EQ(GetNumberFormatTypeByFullFormatCode(c.code), c.type) << c.code;
  }
}

// In the first clearing case the colour section, the quoted x, the escaped dollar sign and the
// padding _) all go, which leaves 0.0. An unclosed quote or bracket drops the rest of the code.
TEST(NumberFormatType, ClearingAndDecimalPlaces) {
  EXPECT_EQ(ClearFormatCodeQuotationMask("[Red]\"x\"\\$0.0_)", false), "0.0");
  EXPECT_EQ(ClearFormatCodeQuotationMask("[Red][$\xC2\xA5-804]0", true), "[$\xC2\xA5-804]0");
  EXPECT_EQ(ClearFormatCodeQuotationMask("[Color12]0*-\"unclosed", true), "0*-");
  EXPECT_EQ(ClearFormatCodeQuotationMask("0[unclosed", true), "0");
  EXPECT_EQ(ClearFormatCodeQuotationMask("", false), "");

  const struct {
    const char* code;
    std::optional<int32_t> places;
  } dots[] = {
      {"0.00", 2},
      {"0.", 0},
      {"0.0E+00", 1},
      {"0.000;0.0", 3},
      {"#,##0", std::nullopt},
      {"General", std::nullopt},
      {"", std::nullopt},
      {"\"a.b\"0.#", 1},
  };
  for (const auto& c : dots) EXPECT_EQ(GetDotLen(c.code), c.places) << c.code;

  EXPECT_TRUE(IsDateType(GetDateTimeFormat()));
  EXPECT_TRUE(IsDateType(GetDateFormat()));
  EXPECT_FALSE(IsDateType(GetTimeFormat()));
  EXPECT_TRUE(IsEqualNumFormat(GetPercentFormat(), Type::kFormatPercent));
  EXPECT_EQ(GetCurrencyFormat().format_code.size(), 38u);
  EXPECT_FALSE(IsNumberFormatCode("_ * #,##0.00_ "));
  EXPECT_TRUE(IsNumberFormatCode("(#,##0.00)"));
  EXPECT_TRUE(IsNumberFormatCode("-0.0_ "));
}

// A long code of brackets, quotes and escapes is typed quickly and without deep recursion.
TEST(NumberFormatType, LongCodesAreSafe) {
  // Each piece is 10 bytes, so the code is 200000 bytes long. The m outside the quotes is what
  // makes it a date.
  std::string code;
  for (int i = 0; i < 20000; ++i) code += "[$-]\"a\\\"m-";
  EXPECT_EQ(ParseFullFormatCodeToNumberFormatType(code), Type::kFormatDate);
  EXPECT_EQ(GetDotLen(code), std::nullopt);
  // Brackets and tags that never close, and many markers.
  for (const char* piece : {"[$", "[", "AM", "h:"}) {
    std::string repeated;
    // The results are discarded, since this loop is about the calls coming back at all on such
    // input.
    for (int i = 0; i < 100000; ++i) repeated += piece;
    (void)ParseFullFormatCodeToNumberFormatType(repeated + "m");
  }
}

// The puts run while the caller holds cache.mutex, and each inner block releases it before the
// next GetOrNull.
TEST(LruCache, DropsTheLeastRecentlyUsed) {
  api::cache::lru::LRUCache<std::string, int> cache(2);
  {
    std::unique_lock lock(cache.mutex);
    cache.UnsafePut("a", 1, false);
    cache.UnsafePut("b", 2, false);
  }
  EXPECT_EQ(cache.GetOrNull("a"), 1);  // "b" is now the least recently used
  {
    std::unique_lock lock(cache.mutex);
    cache.UnsafePut("c", 3, false);
  }
  // A missing key reads as 0, the empty int. Had "a" not been read before "c" went in, "a" would
  // have been dropped instead.
  EXPECT_EQ(cache.GetOrNull("b"), 0);
  EXPECT_EQ(cache.GetOrNull("a"), 1);
  EXPECT_EQ(cache.GetOrNull("c"), 3);
  {
    std::unique_lock lock(cache.mutex);
    cache.UnsafePut("c", 4, true);  // replaces, then prunes one
  }
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.GetOrNull("c"), 4);
  cache.SetMaxSize(0);
  EXPECT_EQ(cache.size(), 0u);
  // Each thread types codes through its own cache.
  std::thread other(
      [] { EXPECT_EQ(GetNumberFormatTypeByFullFormatCode("0%"), Type::kFormatPercent); });
  // The join must come before the end of the test, because destroying a joinable std::thread
  // terminates the program.
  other.join();
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
