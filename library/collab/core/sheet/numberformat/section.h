// The sections of a number-format code: up to four, for positive numbers, negative numbers, zero
// and text, each led by an optional condition ("[>=100]"), colour, "[DBNumN]" or locale token.
// Parsing never rejects a code: a manager always has all four roles filled.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/numberformat/culture.h"
#include "collab/core/sheet/numberformat/section_formatter.h"
#include "collab/core/sheet/numberformat/token.h"

namespace brevane::docs::core::sheet::numberformat {

enum class ConditionType : int32_t {
  kNone = 0,  // No valid condition: never holds.
  kGreater = 1,
  kLess = 2,
  kGreaterEqual = 3,
  kLessEqual = 4,
  kEqual = 5,
  kNotEqual = 6,
};

struct Condition {
  ConditionType type = ConditionType::kNone;
  double value = 0;

  // The condition's text without brackets, such as ">=100". A number that does not read, or that
  // is out of range, leaves kNone.
  void Parse(const std::string& text);
  // IEEE comparisons: only "<>" holds for NaN.
  bool Evaluate(double x) const;
};

struct Section;
// The sections of the roles positive, negative, zero and text.
using RoleSections = std::array<std::shared_ptr<Section>, 4>;

struct Section {
  Culture culture;
  // 0 to 2 for the first three sections, 3 for the fourth and for any text section. A section of
  // index 1 shows no automatic minus, one of index 2 formats as the zero section.
  int index = 0;
  NumberFormatType type = NumberFormatType::kUnset;
  std::shared_ptr<Condition> condition;
  Tokens tokens;
  std::shared_ptr<SectionFormatter> formatter;
  // The manager's roles, which outlive every section handed out by SectionManager::GetSection.
  const RoleSections* sections = nullptr;

  void SetDbNumber(const std::string& text);
  void SetLocaleCode(const std::string& text);
  // Makes the formatter of this section.
  void Analyze(calendar::ExcelDateSystem date_system, Language language);
  // Formats `value`; a value that prints as zero goes to the zero section unless this is it.
  FormatResult Format(double value, bool zero_section) const;
  bool ShowNegativeSign(double value) const { return value < 0 && index != 1; }
};

// The sections of `code` in order, one to four; a General section for the empty code.
std::vector<std::shared_ptr<Section>> GetAllSections(const std::string& code, Language language);

// Reads one section, up to and including the next ";" or to the end.
std::shared_ptr<Section> ParseNextSection(TokenReader& reader, Language language);

std::shared_ptr<Section> MakeGeneralSection();
std::shared_ptr<Section> MakeTextSection();

class SectionManager {
 public:
  // Parses `code` and makes the formatters of its sections. Never fails.
  SectionManager(const std::string& code, calendar::ExcelDateSystem date_system, Language language);

  // The section that formats `value`: by the conditions, else by the sign; null when none does
  // (two conditional sections that both refuse it, or NaN without conditions). The section stays
  // usable after the manager is gone.
  std::shared_ptr<Section> GetSection(double value) const;

  std::shared_ptr<Section> text_section() const { return Share((*roles_)[3]); }
  Language language() const { return language_; }

 private:
  std::shared_ptr<Section> Share(const std::shared_ptr<Section>& section) const {
    return {roles_, section.get()};
  }

  // Owns the four role sections; each section reaches the others through it.
  std::shared_ptr<RoleSections> roles_;
  Language language_;
};

}  // namespace brevane::docs::core::sheet::numberformat
