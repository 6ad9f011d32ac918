/*
 * Converts between decimal milliseconds and calendar texts through the C library's local time, so
 * results depend on the zone of the process. Input that cannot be converted is returned as it
 * came, which lets callers pass values that are already in the other form.
 */
#include "collab/core/base/timeutil/time_util.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::timeutil {
namespace {

constexpr size_t kMaxDateSize = 64;  // With the terminating NUL.
constexpr int64_t kMillisecondsPerSecond = 1000;

bool IsAsciiDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string StringToDate(const std::string& text, int offset_seconds, std::string_view format) {
  // Keeps signs and spaces from reaching the parser. An empty text passes, as all_of holds for no
  // characters.
  if (!IsAsciiDigits(text)) return text;
  const ErrorOr<int64_t> milliseconds = lexconv::FromBasicString<int64_t>(text);
  if (!milliseconds.ok()) return text;
  const std::time_t seconds =
      static_cast<std::time_t>(*milliseconds / kMillisecondsPerSecond + offset_seconds);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return text;
  std::array<char, kMaxDateSize> buffer{};
  const size_t size =
      std::strftime(buffer.data(), buffer.size(), std::string(format).c_str(), &local);
  // strftime returns 0 when the result does not fit, and the buffer is then unspecified, so the
  // size decides what is read.
  return std::string(buffer.data(), size);
}

std::string DateToTimestampStr(const std::string& text, int offset_seconds,
                               std::string_view format) {
  std::tm local{};
  if (!strptime(text.c_str(), std::string(format).c_str(), &local)) return text;
  // Let the date decide on daylight saving, as localtime_r does when the date is written.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return text;
  // The offset is added in this direction too, so undoing a StringToDate call takes the negated
  // offset.
  return lexconv::ToBasicString((static_cast<int64_t>(seconds) + offset_seconds) *
                                kMillisecondsPerSecond);
}

}  // namespace brevane::docs::core::timeutil
