/*
 * Checks TokenReader by reading whole format codes and comparing the tokens, in order, with a
 * table of expected texts and types. The reading goes through one helper, which also joins the
 * token texts again and compares them with the code, so a reader that drops, repeats or alters a
 * byte fails even where the table is not used. The other tests cover the date and time
 * classification and very long input.
 */
#include "collab/core/sheet/numberformat/token.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::core::sheet::numberformat {
namespace {

using T = TokenType;
using Read = std::vector<std::pair<std::string, TokenType>>;

// The join check sits here so that each test that reads a code gets it. EXPECT_EQ does not stop
// the run, so the tokens are returned and compared even after a mismatch.
Read ReadAll(const std::string& code) {
  TokenReader reader(code);
  Read tokens;
  std::string joined;
  // A null token ends the loop. For an empty code the first call already gives null, which is why
  // that case expects an empty list.
  while (const std::shared_ptr<Token> token = reader.ReadNext()) {
    tokens.emplace_back(token->text, token->type);
    joined += token->text;
  }
  EXPECT_EQ(joined, code);
  return tokens;
}

// Several cases pin a fallback: an unclosed quote or bracket becomes a literal, "aa" is two
// literals while "aaa" is a weekday, and "e+" in lower case is no exponent. "mm" reads as a month
// even after "[h]:". A multi-byte character outside quotes and escapes is cut into one literal per
// byte.
TEST(TokenReader, CutsCodesIntoTokens) {
  const std::pair<std::string, Read> cases[] = {
      {"", {}},
      {"General", {{"General", T::kGeneral}}},
      {"GENERAL", {{"GENERAL", T::kGeneral}}},
      {"g/\xE9\x80\x9A\xE7\x94\xA8\xE6\xA0\xBC\xE5\xBC\x8F",
       {{"g/\xE9\x80\x9A\xE7\x94\xA8\xE6\xA0\xBC\xE5\xBC\x8F", T::kGeneral}}},
      {"#,##0.00",
       {{"#", T::kDigitPlaceholder},
        {",", T::kComma},
        {"##0", T::kDigitPlaceholder},
        {".", T::kDecimalPoint},
        {"00", T::kDigitPlaceholder}}},
      {"# ?/16",
       {{"#", T::kDigitPlaceholder},
        {" ", T::kWhitespace},
        {"?", T::kDigitPlaceholder},
        {"/", T::kSlash},
        {"16", T::kNumberLiteral}}},
      {"1.25", {{"1.25", T::kNumberLiteral}}},
      {"dddd", {{"dddd", T::kWeekday}}},
      {"ddddd", {{"ddddd", T::kWeekday}}},
      {"dd", {{"dd", T::kDay}}},
      {"aa", {{"a", T::kLiteral}, {"a", T::kLiteral}}},
      {"aaa", {{"aaa", T::kLocalWeekday}}},
      {"am/pm", {{"am/pm", T::kAmPm}}},
      {"0.00E+00",
       {{"0", T::kDigitPlaceholder},
        {".", T::kDecimalPoint},
        {"00", T::kDigitPlaceholder},
        {"E+", T::kExponent},
        {"00", T::kDigitPlaceholder}}},
      {"0e+0",
       {{"0", T::kDigitPlaceholder},
        {"e", T::kLiteral},
        {"+", T::kLiteral},
        {"0", T::kDigitPlaceholder}}},
      {"[Red]", {{"[Red]", T::kColor}}},
      {"[RED]", {{"[RED]", T::kColor}}},
      {"[\xE7\xBA\xA2\xE8\x89\xB2]", {{"[\xE7\xBA\xA2\xE8\x89\xB2]", T::kColor}}},
      {"[Color 10]", {{"[Color 10]", T::kColor}}},
      {"[\xE9\xA2\x9C\xE8\x89\xB2"
       "3]",
       {{"[\xE9\xA2\x9C\xE8\x89\xB2"
         "3]",
         T::kColor}}},
      {"[$-F800]", {{"[$-F800]", T::kSystemDate}}},
      {"[$-f800]", {{"[$-f800]", T::kSystemDate}}},
      {"[$-F400]", {{"[$-F400]", T::kSystemTime}}},
      {"[$-804]", {{"[$-804]", T::kLocale}}},
      {"[$\xE2\x82\xAC-407]", {{"[$\xE2\x82\xAC-407]", T::kLocale}}},
      // A currency text ends at its bracket, not at the last one of the code.
      {"[$USD]0;[$USD]0",
       {{"[$USD]", T::kLocale},
        {"0", T::kDigitPlaceholder},
        {";", T::kSectionSeparator},
        {"[$USD]", T::kLocale},
        {"0", T::kDigitPlaceholder}}},
      {"[>=100]", {{"[>=100]", T::kCondition}}},
      {"[<>-1.5E+3]", {{"[<>-1.5E+3]", T::kCondition}}},
      {"<>", {{"<>", T::kLiteral}}},
      {"\"abc", {{"\"", T::kLiteral}, {"a", T::kLiteral}, {"b", T::kLiteral}, {"c", T::kLiteral}}},
      {"\"a;b\"", {{"\"a;b\"", T::kQuotedText}}},
      {"\\\\", {{"\\\\", T::kEscapedChar}}},
      {"\\\xC2\xA5", {{"\\\xC2\xA5", T::kEscapedChar}}},
      {"\xE2\x82\xAC", {{"\xE2", T::kLiteral}, {"\x82", T::kLiteral}, {"\xAC", T::kLiteral}}},
      {"_)*-", {{"_)", T::kPadding}, {"*-", T::kFill}}},
      {"[h]:mm", {{"[h]", T::kElapsedHours}, {":", T::kLiteral}, {"mm", T::kMonth}}},
      {"[DBNum1]", {{"[DBNum1]", T::kDbNum}}},
      {"[dbnum2]", {{"[dbnum2]", T::kDbNum}}},
      {"!!0", {{"!!", T::kExclamation}, {"0", T::kDigitPlaceholder}}},
      {"[", {{"[", T::kLiteral}}},
  };
  // The code is streamed into the message because the loop shares one assertion, and only this
  // tells which case failed.
  for (const auto& [code, tokens] : cases) EXPECT_EQ(ReadAll(code), tokens) << code;
}

TEST(TokenReader, TellsDateAndTimeTokens) {
  EXPECT_FALSE(IsDateTimeToken(T::kDigitPlaceholder));
  EXPECT_TRUE(IsDateTimeToken(T::kYear));
  EXPECT_TRUE(IsDateTimeToken(T::kMinute));
  EXPECT_TRUE(IsDateTimeToken(T::kAmPm));
  EXPECT_FALSE(IsDateTimeToken(T::kSystemTime));
}

// A long code is read in time linear in its length, whatever it holds.
TEST(TokenReader, ReadsLongCodes) {
  // Most units open something that never closes. Looking for the closing mark from each of 65536
  // openers would take about 65536 * 65536 / 2, or two billion steps.
  for (const std::string unit : {"[", "\"", "0", "[$", "a", "\\"}) {
    std::string code;
    while (code.size() < 65536) code += unit;
    EXPECT_FALSE(ReadAll(code).empty());
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::numberformat
