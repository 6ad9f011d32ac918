/*
 * Turns a format code into sections and picks the one that formats a value. ParseNextSection reads
 * tokens, strips their markers and derives the section's type; GetAllSections repeats this for up
 * to four sections. SectionManager spreads them over the four roles and makes their formatters,
 * without which Section::Format cannot run. GetSection then chooses by condition or sign, and
 * Format may still pass the value on to the zero role through the array that the sections share.
 */
#include "collab/core/sheet/numberformat/section.h"

#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "collab/core/sheet/numberformat/calendar_text.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

constexpr int kMaxSections = 4;
constexpr int kTextIndex = 3;

struct Comparison {
  std::string_view symbol;
  ConditionType type;
};

// Longer symbols first, so that ">=" is not read as ">".
constexpr Comparison kComparisons[] = {
    {">=", ConditionType::kGreaterEqual}, {"<=", ConditionType::kLessEqual},
    {"<>", ConditionType::kNotEqual},     {">", ConditionType::kGreater},
    {"<", ConditionType::kLess},          {"=", ConditionType::kEqual},
};

// Takes off whole runs of brackets, so "[>=100]" gives ">=100"; a text of "[" alone has no other
// character and is emptied.
void TrimBrackets(std::string& text) {
  const size_t first = text.find_first_not_of('[');
  text.erase(0, first == std::string::npos ? text.size() : first);
  while (!text.empty() && text.back() == ']') text.pop_back();
}

// Removes the markers of a token that has just been read.
void TrimMarkers(Token& token) {
  switch (token.type) {
    case TokenType::kColor:
    case TokenType::kDbNum:
    case TokenType::kCondition:
    case TokenType::kLocale:
    case TokenType::kElapsedHours:
    case TokenType::kElapsedMinutes:
    case TokenType::kElapsedSeconds:
      TrimBrackets(token.text);
      break;
    case TokenType::kPadding:
    case TokenType::kFill:
      token.text.erase(0, 1);
      break;
    case TokenType::kQuotedText:
      token.text = token.text.substr(1, token.text.size() - 2);
      // Retagged as a literal, so that later steps, which go by the type, do not take quoted or
      // escaped characters for placeholders.
      token.type = TokenType::kLiteral;
      break;
    case TokenType::kEscapedChar:
      token.text.erase(0, 1);
      token.type = TokenType::kLiteral;
      break;
    default:
      break;
  }
}

// A comma run after digit placeholders scales the number, unless digit placeholders follow it,
// which make it a thousands separator.
void AnalyzeCommaSignInfo(Section& section, Token& token) {
  // Has to run before `token` is pushed, while back() is still its predecessor. In "#,##0" the
  // comma first becomes a scaling comma, then the placeholder after it turns it into a thousands
  // separator; in "0," it stays scaling. A comma that opens the section stays a plain comma.
  if (section.tokens.empty()) return;
  Token& last = *section.tokens.back();
  if (token.type == TokenType::kComma && last.type == TokenType::kDigitPlaceholder) {
    token.type = TokenType::kScalingComma;
  } else if (token.type == TokenType::kDigitPlaceholder && last.type == TokenType::kScalingComma) {
    last.type = TokenType::kThousandsSeparator;
  }
}

// "$€-407": the currency text "€" as a literal, and the locale code 407.
void ParseLocaleToken(Section& section, const std::string& text) {
  const std::vector<std::string> pieces = stringutil::Split(text, "-");
  if (pieces.empty()) return;
  section.tokens.push_back(
      std::make_shared<Token>(Token{.text = pieces[0].substr(1), .type = TokenType::kLiteral}));
  std::string code;
  // Further dashes vanish, as the pieces are joined without them. With "$€" alone the code stays
  // empty and SetLocaleCode leaves the culture as it is.
  for (size_t i = 1; i < pieces.size(); ++i) code += pieces[i];
  section.SetLocaleCode(code);
}

// "!.00" in the last section of a code shifts the decimal point.
void MarkDecimalShift(Section& section) {
  const Tokens& tokens = section.tokens;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i]->type != TokenType::kExclamation) continue;
    if (i + 2 < tokens.size() && tokens[i + 1]->type == TokenType::kDecimalPoint &&
        tokens[i + 2]->type == TokenType::kDigitPlaceholder) {
      tokens[i]->type = TokenType::kDecimalShift;
    }
    // Only the first "!" counts: whether or not it was retagged, later ones keep their type.
    return;
  }
}

// The section of a system pattern, its tokens as read.
std::shared_ptr<Section> MakeSystemSection(const std::string& pattern) {
  auto section = std::make_shared<Section>();
  section->type = NumberFormatType::kTime;
  TokenReader reader(pattern);
  while (std::shared_ptr<Token> token = reader.ReadNext()) section->tokens.push_back(token);
  return section;
}

std::shared_ptr<Section> MakeOneTokenSection(NumberFormatType type, TokenType token_type) {
  auto section = std::make_shared<Section>();
  section->type = type;
  section->tokens.push_back(std::make_shared<Token>(Token{.text = {}, .type = token_type}));
  return section;
}

bool IsText(const std::shared_ptr<Section>& section) {
  return section->type == NumberFormatType::kText;
}

bool Holds(const std::shared_ptr<Section>& section, double value) {
  return section->condition != nullptr && section->condition->Evaluate(value);
}

}  // namespace

void Condition::Parse(const std::string& text) {
  for (const Comparison& comparison : kComparisons) {
    if (!std::string_view(text).starts_with(comparison.symbol)) continue;
    const std::string_view number = std::string_view(text).substr(comparison.symbol.size());
    const ErrorOr<double> parsed = lexconv::ParseStrIntoFp<double>(number);
    if (parsed.ok()) {
      type = comparison.type;
      value = *parsed;
    }
    // The first symbol that fits decides, even if its number does not read: ">=x" must not be
    // tried again as ">" with "=x".
    return;
  }
}

bool Condition::Evaluate(double x) const {
  switch (type) {
    case ConditionType::kGreater:
      return x > value;
    case ConditionType::kLess:
      return x < value;
    case ConditionType::kGreaterEqual:
      return x >= value;
    case ConditionType::kLessEqual:
      return x <= value;
    case ConditionType::kEqual:
      return x == value;
    case ConditionType::kNotEqual:
      return x != value;
    case ConditionType::kNone:
      break;
  }
  return false;
}

void Section::SetDbNumber(const std::string& text) {
  if (!text.empty()) culture.ParseDbNumber(text);
}

void Section::SetLocaleCode(const std::string& text) {
  if (!text.empty()) culture.ParseLocaleCode(text);
}

// Needs the finished section, as type, tokens and culture all go into the choice of formatter.
void Section::Analyze(calendar::ExcelDateSystem date_system, Language language) {
  formatter = GetSectionFormatter(type, tokens, culture, language, date_system);
  formatter->Analyze();
}

// Relies on `formatter` and `sections`, which a section fresh from GetAllSections lacks and
// SectionManager fills in. The error code kEqualsToZeroError is the formatter's signal that the
// digits came out as zero; the zero role's formatter is then called directly, with the fallback
// off, so the value is not passed on a second time.
FormatResult Section::Format(double value, bool zero_section) const {
  const bool add_minus = ShowNegativeSign(value);
  const bool no_zero_fallback = zero_section || index == 2;
  FormatResult result = formatter->Format(value, add_minus, no_zero_fallback);
  if (no_zero_fallback || result.error.code() != kEqualsToZeroError.code) return result;
  // The value prints as zero: the zero section shows 0, without a minus.
  return (*sections)[2]->formatter->Format(0.0, /*add_minus=*/false, /*no_zero_fallback=*/true);
}

// The type follows the last token that sets one. In "0.0E+0" the first placeholder gives kNone and
// the exponent kScientific, which the last placeholder leaves alone because it only fills in
// kUnset. A slash gives kFraction, but a date token after it sets kTime again.
std::shared_ptr<Section> ParseNextSection(TokenReader& reader, Language language) {
  auto section = std::make_shared<Section>();
  while (!reader.AtEnd()) {
    const std::shared_ptr<Token> token = reader.ReadNext();
    TrimMarkers(*token);
    if (IsDateTimeToken(token->type)) section->type = NumberFormatType::kTime;
    switch (token->type) {
      case TokenType::kText:
        section->type = NumberFormatType::kText;
        break;
      case TokenType::kGeneral:
        section->type = NumberFormatType::kGeneral;
        break;
      case TokenType::kDbNum:
        section->SetDbNumber(token->text);
        break;
      case TokenType::kComma:
        AnalyzeCommaSignInfo(*section, *token);
        break;
      case TokenType::kCondition:
        // Set even when the text does not parse: such a condition never holds, and GetSection then
        // does not fall back to the sign for this section.
        section->condition = std::make_shared<Condition>();
        section->condition->Parse(token->text);
        break;
      case TokenType::kLocale:
        ParseLocaleToken(*section, token->text);
        break;
      case TokenType::kSlash:
        section->type = NumberFormatType::kFraction;
        break;
      case TokenType::kExponent:
        section->type = NumberFormatType::kScientific;
        break;
      case TokenType::kDigitPlaceholder:
        if (section->type == NumberFormatType::kUnset) section->type = NumberFormatType::kNone;
        AnalyzeCommaSignInfo(*section, *token);
        break;
      case TokenType::kSectionSeparator:
        // In ";0" the separator comes first, so the section is empty by intent and not merely
        // unset. The separator itself is not stored.
        if (section->tokens.empty()) section->type = NumberFormatType::kEmpty;
        return section;
      case TokenType::kSystemTime:
        // The system pattern replaces the whole section, including any condition or culture read
        // before this token.
        return MakeSystemSection(GetStandardF400Pattern(language));
      case TokenType::kSystemDate:
        return MakeSystemSection(GetStandardF800Pattern(language));
      default:
        break;
    }
    section->tokens.push_back(token);
  }
  // Reached only at the end of the code; a section closed by ";" has returned above.
  MarkDecimalShift(*section);
  return section;
}

std::vector<std::shared_ptr<Section>> GetAllSections(const std::string& code, Language language) {
  std::vector<std::shared_ptr<Section>> sections;
  TokenReader reader(code);
  if (!code.empty()) {
    for (int i = 0; i < kMaxSections; ++i) {
      std::shared_ptr<Section> section = ParseNextSection(reader, language);
      section->index = i;
      sections.push_back(section);
      if (IsText(section)) {
        // A text section takes the text index wherever it stands, and ends the parse: in "0;@" the
        // second section gets 3, not 1.
        section->index = kTextIndex;
        break;
      }
      if (reader.AtEnd()) break;
    }
  }
  if (sections.empty()) sections.push_back(MakeGeneralSection());
  // A code that ends with ";" has an empty section after it.
  if (!code.empty() && code.back() == ';' && sections.size() < kMaxSections) {
    // For "0;" the loop stops after one section because the reader is at its end, so the empty
    // second one is added here.
    auto empty = std::make_shared<Section>();
    empty->type = NumberFormatType::kEmpty;
    sections.push_back(std::move(empty));
  }
  return sections;
}

std::shared_ptr<Section> MakeGeneralSection() {
  return MakeOneTokenSection(NumberFormatType::kGeneral, TokenType::kGeneral);
}

std::shared_ptr<Section> MakeTextSection() {
  return MakeOneTokenSection(NumberFormatType::kText, TokenType::kText);
}

SectionManager::SectionManager(const std::string& code, calendar::ExcelDateSystem date_system,
                               Language language)
    : roles_(std::make_shared<RoleSections>()), language_(language) {
  const std::vector<std::shared_ptr<Section>> s = GetAllSections(code, language);
  // The text role needs a text section; where the code has none at that place, a plain one is
  // made.
  const auto text_or_new = [](const std::shared_ptr<Section>& section) {
    return IsText(section) ? section : MakeTextSection();
  };
  RoleSections& roles = *roles_;
  switch (s.size()) {
    case 1:
      roles = {s[0], s[0], s[0], text_or_new(s[0])};
      break;
    case 2:
      // A text section never stands in for numbers: in "0;@" negatives and zero go to the first
      // section, which, with index 0, writes its own minus.
      roles = {s[0], IsText(s[1]) ? s[0] : s[1], s[0], text_or_new(s[1])};
      break;
    case 3:
      roles = {s[0], s[1], IsText(s[2]) ? s[0] : s[2], text_or_new(s[2])};
      break;
    default:
      // With four sections the places are fixed, and the last serves text whatever its type.
      roles = {s[0], s[1], s[2], s[3]};
      break;
  }
  for (const std::shared_ptr<Section>& section : roles) {
    // A plain pointer, because a shared one would make the array and its sections own each other
    // and never be freed.
    section->sections = roles_.get();
    // A section in several roles is analysed once.
    if (section->formatter == nullptr) section->Analyze(date_system, language);
  }
}

std::shared_ptr<Section> SectionManager::GetSection(double value) const {
  const RoleSections& roles = *roles_;
  const std::shared_ptr<Section>& positive = roles[0];
  const std::shared_ptr<Section>& negative = roles[1];
  const std::shared_ptr<Section>& zero = roles[2];
  // A condition replaces the sign test altogether: under "[>=100]0" the value 50 is refused
  // although it is positive.
  if (positive->condition != nullptr ? Holds(positive, value) : value > 0) return Share(positive);
  if (negative->condition != nullptr ? Holds(negative, value) : value < 0) return Share(negative);
  if (zero->condition != nullptr ? Holds(zero, value) : value == 0) return Share(zero);
  // A real third section without a condition takes whatever is left: 50 under
  // "[>100]0;[<10]0.0;0.00" lands here. The index check keeps out a first section that only fills
  // in for the zero role.
  if (zero->index == 2 && zero->condition == nullptr) return Share(zero);
  // With "[>=100]0;0.0" the second section means "all else", so 50 goes there although it is not
  // negative.
  if (positive->condition != nullptr && negative->condition == nullptr) return Share(negative);
  // Reached, for example, by 50 under "[>100]0;[<10]0.0", where the first section also holds the
  // zero role and refuses again.
  return nullptr;
}

}  // namespace brevane::docs::core::sheet::numberformat
