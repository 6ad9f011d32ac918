// Composes text with fmt's "{}" fields. Besides what fmt takes, an argument may be an enum (its
// number), UTF-16 text, a time point, a duration, or any type with a Formatter.
#pragma once

#include <fmt/core.h>

#include <chrono>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace brevane::docs {

// Specialise with `std::string operator()(const T&) const` to make T an argument of Format. Such an
// argument takes a plain "{}" field only.
template <typename T>
struct Formatter {};

namespace format_internal {

struct PlainText {
  std::string text;
};

// Gives fmt what it is to see of `value`. A converted text is a temporary of the formatting call.
template <typename T>
decltype(auto) ToArgument(const T& value) {
  if constexpr (std::invocable<Formatter<T>, const T&>) {
    return PlainText{Formatter<T>()(value)};
  } else if constexpr (std::is_enum_v<T>) {
    return +static_cast<std::underlying_type_t<T>>(value);
  } else {
    return value;
  }
}

template <typename T>
using Argument = decltype(ToArgument(std::declval<const T&>()));

}  // namespace format_internal

// A literal format, checked against its arguments at compile time.
template <typename... Args>
using FormatString = fmt::format_string<format_internal::Argument<Args>...>;

// Formats with a format known only at run time. Throws fmt::format_error when it does not fit the
// arguments, so it must never come from input.
template <typename... Args>
std::string FormatOrRaw(std::string_view format, const Args&... args) {
  return fmt::vformat(format, fmt::make_format_args(format_internal::ToArgument(args)...));
}

template <typename... Args>
std::string Format(FormatString<Args...> format, const Args&... args) {
  return fmt::vformat(format, fmt::make_format_args(format_internal::ToArgument(args)...));
}

// UTF-16 text formats as UTF-8, or as nothing when it holds an unpaired surrogate.
template <>
struct Formatter<std::u16string_view> {
  std::string operator()(std::u16string_view text) const;
};
template <std::convertible_to<std::u16string_view> T>
struct Formatter<T> : Formatter<std::u16string_view> {};
template <>
struct Formatter<char16_t> {
  std::string operator()(char16_t unit) const {
    return Formatter<std::u16string_view>()({&unit, 1});
  }
};

using SystemTimePoint = std::chrono::sys_time<std::chrono::microseconds>;

inline constexpr char kDefaultTimeFormat[] = "%Y-%m-%d %H:%M:%S";

// The local time by the strftime `format` (kDefaultTimeFormat when null), then ".mmm". Empty when
// the format gives no text or more than 63 bytes.
std::string TimePointToString(SystemTimePoint point, const char* format = nullptr);

template <typename Duration>
struct Formatter<std::chrono::sys_time<Duration>> {
  std::string operator()(std::chrono::sys_time<Duration> point) const {
    return TimePointToString(std::chrono::floor<std::chrono::microseconds>(point));
  }
};
template <>
struct Formatter<std::chrono::steady_clock::time_point> {
  std::string operator()(std::chrono::steady_clock::time_point point) const;
};
template <>
struct Formatter<std::chrono::milliseconds> {
  std::string operator()(std::chrono::milliseconds duration) const;
};
template <>
struct Formatter<std::chrono::nanoseconds> {
  std::string operator()(std::chrono::nanoseconds duration) const;
};

}  // namespace brevane::docs

template <>
struct fmt::formatter<brevane::docs::format_internal::PlainText> {
  constexpr auto parse(format_parse_context& context) { return context.begin(); }
  format_context::iterator format(const brevane::docs::format_internal::PlainText& value,
                                  format_context& context) const;
};
