/*
 * Writes a serial number as date, time or elapsed time by walking the section's tokens. Analyze
 * has to run before Format: it settles which "m" tokens are minutes by changing the shared tokens
 * in place, and records whether the section shows milliseconds or an AM/PM marker. Format then
 * only reads that state, converts the serial once and appends one piece of text for each token. A
 * serial that cannot be converted yields the error and no text.
 */
#include <cmath>
#include <cstdint>

#include "collab/core/sheet/numberformat/calendar_text.h"
#include "collab/core/sheet/numberformat/section_formatter.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

using calendar::ExcelDateSystem;

constexpr double kSecondsPerDay = 86400;
// Serial 0 of the 1904 system is serial 1462 of the 1900 one.
constexpr double kDaysFrom1900To1904 = 1462;
constexpr int kTwoDigits = 2;
constexpr int kMillisecondDigits = 3;
constexpr int kMillisecondsPerSecond = 1000;
constexpr size_t kShortMonth = 2;

// Three letters or more ask for a month name, so such a token is never taken for a minute.
bool IsShortMonth(const Token* token) {
  return token != nullptr && token->type == TokenType::kMonth && token->text.size() <= kShortMonth;
}

}  // namespace

void DateFormatter::Analyze() {
  const Token* previous = nullptr;
  // Unlike `previous`, this skips tokens that are no date or time part, so the hour is still known
  // after the ":" of "h:mm".
  Token* last_date_time = nullptr;
  for (const std::shared_ptr<Token>& shared : tokens_) {
    Token& token = *shared;
    switch (token.type) {
      case TokenType::kDigitPlaceholder:
        // Only digits directly after a decimal point count as milliseconds, as in "ss.000".
        if (previous != nullptr && previous->type == TokenType::kDecimalPoint) {
          // The calendar gives no more than milliseconds, so "ss.00000" is cut to three places in
          // the token itself.
          if (token.text.size() > kMillisecondDigits) token.text.resize(kMillisecondDigits);
          has_milliseconds_ = true;
        }
        break;
      case TokenType::kMonth:
        // "m" after an hour is a minute: "h:mm", "[h]:mm".
        if (token.text.size() <= kShortMonth && last_date_time != nullptr &&
            (last_date_time->type == TokenType::kHour ||
             last_date_time->type == TokenType::kElapsedHours)) {
          token.type = TokenType::kMinute;
        }
        break;
      case TokenType::kSecond:
      case TokenType::kElapsedSeconds:
        // And so is "m" before a second: "mm:ss".
        if (IsShortMonth(last_date_time)) last_date_time->type = TokenType::kMinute;
        break;
      case TokenType::kAmPm:
        has_am_pm_ = true;
        break;
      default:
        break;
    }
    // This comes after the switch so that an "m" just turned into a minute is remembered as one.
    if (IsDateTimeToken(token.type)) last_date_time = &token;
    previous = &token;
  }
}

FormatResult DateFormatter::Format(double value, bool /*add_minus*/,
                                   bool /*no_zero_fallback*/) const {
  FormatResult result;
  // The calendar counts in the 1900 system; a 1904 serial is the same day 1462 days later.
  const double serial =
      date_system_ == ExcelDateSystem::k1904 ? value + kDaysFrom1900To1904 : value;
  ErrorOr<calendar::ExcelDate> converted =
      calendar::DoubleToExcelDate(serial, ExcelDateSystem::k1900);
  if (!converted.ok()) {
    result.error = std::move(converted.error);
    return result;
  }
  calendar::ExcelDate date = *converted;
  // The second is rounded, the milliseconds are those of the exact time: shown together they
  // must not count the rounding twice.
  if (has_milliseconds_ && date.second > 0 && date.millisecond > kMillisecondsPerSecond / 2) {
    // For 12.7 seconds the rounded second is 13 with 700 milliseconds; stepping back gives 12.700
    // and not 13.700.
    --date.second;
  }
  // Elapsed time uses `value`, not `serial`, so the 1462 days of the 1904 system are not counted
  // as hours. The half second rounds to the nearest second, and all three counts come from the
  // same x so that they agree: 23:59:59.6 gives 86400 seconds, 1440 minutes and 24 hours.
  const double x = value * kSecondsPerDay + 0.5;
  const auto elapsed_seconds = static_cast<int64_t>(x);
  const auto elapsed_minutes = static_cast<int64_t>(x / 60);
  const auto elapsed_hours = static_cast<int64_t>(x / 3600);

  const NumericalStyle style = culture_.numerical_style;
  // Only kLocalWeekday falls back to the formatter's own language; kWeekday passes the culture's
  // language as it is.
  const Language weekday_language =
      culture_.language == Language::kNone ? language_ : culture_.language;
  for (const std::shared_ptr<Token>& token : tokens_) {
    const std::string& text = token->text;
    switch (token->type) {
      case TokenType::kDigitPlaceholder:
        result.text += FormatMilliseconds(date.millisecond, text);
        break;
      case TokenType::kYear:
        result.text += FormatYear(date.year, text, style);
        break;
      case TokenType::kMonth:
        result.text += FormatMonth(date.month, text, culture_);
        break;
      case TokenType::kDay:
        result.text += FormatGeneralDateTime(date.day, text, style, kTwoDigits);
        break;
      case TokenType::kWeekday:
        result.text += FormatWeekday(date.weekday, text, culture_.language);
        break;
      case TokenType::kLocalWeekday:
        result.text += FormatWeekday(date.weekday, text, weekday_language);
        break;
      case TokenType::kHour:
        // The marker usually follows the hour, as in "h:mm AM/PM", so Analyze has to have seen the
        // whole section by now.
        result.text += FormatHour(date.hour, has_am_pm_, text, style);
        break;
      case TokenType::kMinute:
        result.text += FormatGeneralDateTime(date.minute, text, style, kTwoDigits);
        break;
      case TokenType::kSecond:
        result.text += FormatGeneralDateTime(date.second, text, style, kTwoDigits);
        break;
      case TokenType::kElapsedHours:
        // A width of 0 sets no limit, because elapsed counts may pass two digits: a value of 1.5
        // is 36 hours.
        result.text += FormatGeneralDateTime(elapsed_hours, text, style, 0);
        break;
      case TokenType::kElapsedMinutes:
        result.text += FormatGeneralDateTime(elapsed_minutes, text, style, 0);
        break;
      case TokenType::kElapsedSeconds:
        result.text += FormatGeneralDateTime(elapsed_seconds, text, style, 0);
        break;
      case TokenType::kAmPm:
        result.text += FormatTwelveHourClock(date.hour, text, culture_.language);
        break;
      default:
        FormatIndependentToken(token, result);
        break;
    }
  }
  return result;
}

std::string DateFormatter::FormatMilliseconds(int milliseconds, const std::string& text) const {
  if (!has_milliseconds_) return {};
  const int places = static_cast<int>(text.size());
  if (milliseconds != 0 && places < kMillisecondDigits) {
    // One place rounds to hundreds and two places to tens: 256 becomes 300 or 260.
    const int step = places == 1 ? 100 : 10;
    milliseconds = static_cast<int>(std::round(milliseconds / static_cast<double>(step))) * step;
    // The second has been written already, so what rounds up to it shows its last step instead.
    if (milliseconds >= kMillisecondsPerSecond) milliseconds = kMillisecondsPerSecond - step;
  }
  std::string digits = std::to_string(milliseconds);
  // The zeros go on the left because the digits are thousandths: 7 becomes "007". The subtraction
  // needs at most three digits, or the unsigned count would wrap.
  digits.insert(0, kMillisecondDigits - digits.size(), '0');
  NumericalTokenFormatter side(culture_.numerical_style, std::move(digits), places,
                               /*group_thousands=*/false, /*is_decimal=*/true);
  return side.Format(text);
}

}  // namespace brevane::docs::core::sheet::numberformat
