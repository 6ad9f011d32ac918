#include "bedrock/text/format.h"

#include <fmt/format.h>

#include <codecvt>
#include <ctime>
#include <locale>

namespace brevane::docs {

namespace chrono = std::chrono;

// The project's UTF conversions share their library (bedrock/lexconv) with the number conversions,
// which answer with the error values, whose messages are formatted here: this layer lies below
// them, so it converts on its own. Text that is not well-formed UTF-16 formats as nothing, as it
// converts to nothing there.
std::string Formatter<std::u16string_view>::operator()(std::u16string_view text) const {
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> converter("");
  std::string utf8 = converter.to_bytes(text.data(), text.data() + text.size());
  return converter.converted() == text.size() ? utf8 : std::string();
}

std::string TimePointToString(SystemTimePoint point, const char* format) {
  const auto seconds = chrono::floor<chrono::seconds>(point);
  const std::time_t time = seconds.time_since_epoch().count();
  std::tm local = {};
  localtime_r(&time, &local);
  char text[64];
  const size_t size =
      std::strftime(text, sizeof(text), format != nullptr ? format : kDefaultTimeFormat, &local);
  if (size == 0) return {};
  return Format("{}.{:03}", std::string_view(text, size),
                chrono::floor<chrono::milliseconds>(point - seconds).count());
}

std::string Formatter<chrono::steady_clock::time_point>::operator()(
    chrono::steady_clock::time_point point) const {
  static const auto steady_origin = chrono::steady_clock::now();
  static const auto system_origin = chrono::system_clock::now();
  return Format("{}", system_origin + (point - steady_origin));
}

std::string Formatter<chrono::milliseconds>::operator()(chrono::milliseconds duration) const {
  return Format("{}ms", duration.count());
}

std::string Formatter<chrono::nanoseconds>::operator()(chrono::nanoseconds duration) const {
  return Format("{}ns", duration.count());
}

}  // namespace brevane::docs

fmt::format_context::iterator fmt::formatter<brevane::docs::format_internal::PlainText>::format(
    const brevane::docs::format_internal::PlainText& value, format_context& context) const {
  return fmt::format_to(context.out(), "{}", value.text);
}
