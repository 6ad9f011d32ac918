// Failures are values. A function that only succeeds or fails returns an ErrorRef, and one with a
// result returns an ErrorOr<T> (error_or.h):
//
//   ErrorRef Skip(int64_t count) {
//     if (count < 0) return InvalidArgumentError("invalid byte count: {}", count);
//     RETURN_IF_ERROR(Fill(count));
//     return {};
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs {

struct Error;
template <typename T>
class ErrorOr;

// Owns an error and its causes. It is a failure when it holds an error whose code is not 0; success
// is normally null (`{}` or `nullptr`) and allocates nothing.
class [[nodiscard]] ErrorRef {
 public:
  ErrorRef() = default;
  ErrorRef(std::nullptr_t) {}
  explicit ErrorRef(Error error);
  ErrorRef(ErrorRef&& other) noexcept : error_(std::exchange(other.error_, nullptr)) {}
  ErrorRef& operator=(ErrorRef&& other) noexcept {
    ErrorRef taken(std::move(other));
    std::swap(error_, taken.error_);
    return *this;
  }
  ~ErrorRef() {
    if (error_ != nullptr) Destroy(error_);
  }

  // True for a failure: `if (ErrorRef error = Close()) ...`.
  explicit operator bool() const { return !ok(); }
  bool ok() const { return code() == 0; }
  int32_t code() const;

  // Always safe: null reads as an error with code 0 and no message.
  const Error& operator*() const;
  const Error* operator->() const { return &**this; }

  const Error* get() const { return error_; }
  bool operator==(std::nullptr_t) const { return error_ == nullptr; }

  // A deep copy; null stays null.
  ErrorRef Clone() const;

 private:
  // Out of line, so that each of the many places that drop a result costs one test.
  [[gnu::cold]] static void Destroy(Error* error);

  Error* error_ = nullptr;
};

struct Error {
  int32_t code = 0;  // 0 means success, whatever the message.
  std::string message;
  ErrorRef cause;

  // "[code]message", then a line "caused by [code]message" for each cause.
  std::string ToString() const;

  // Results that carry a copy of this error: with a value built from `args`, with a shared value,
  // and with none. Defined in error_or.h.
  template <typename T, typename... Args>
  ErrorOr<T> With(Args&&... args) const;
  template <typename T>
  ErrorOr<T> WithShared(std::shared_ptr<T> value) const;
  template <typename T>
  ErrorOr<T> Or() const;
};

inline int32_t ErrorRef::code() const { return error_ == nullptr ? 0 : error_->code; }

// Deep copies that are never null: null is copied as an error with code 0.
ErrorRef Duplicate(const Error* error);
inline ErrorRef Duplicate(const ErrorRef& error) { return Duplicate(error.get()); }

// The error of either kind of result.
inline const ErrorRef& ErrorOf(const ErrorRef& error) { return error; }
inline ErrorRef&& ErrorOf(ErrorRef&& error) { return std::move(error); }
template <typename T>
const ErrorRef& ErrorOf(const ErrorOr<T>& result) {
  return result.error;
}
template <typename T>
ErrorRef&& ErrorOf(ErrorOr<T>&& result) {
  return std::move(result.error);
}

template <typename T>
concept ErrorCode = std::is_integral_v<T> || std::is_enum_v<T>;

// An ErrorRef or an ErrorOr, however qualified.
template <typename T>
concept Fallible = requires(const T& result) { ErrorOf(result); };

namespace error_internal {

[[gnu::cold]] ErrorRef New(int32_t code, std::string_view message);
[[gnu::cold]] ErrorRef New(int32_t code, std::string_view message, ErrorRef cause);

// Moves the error out of a temporary and copies it out of anything else.
inline ErrorRef Own(ErrorRef&& error) { return std::move(error); }
inline ErrorRef Own(const ErrorRef& error) { return error.Clone(); }

}  // namespace error_internal

// An error without a cause.
ErrorRef MakeError(ErrorCode auto code, std::string_view message = {}) {
  return error_internal::New(static_cast<int32_t>(code), message);
}

// An error caused by the error of `cause`, which is left untouched unless it is an rvalue. An
// absent cause is recorded as one with code 0.
template <Fallible Cause>
ErrorRef MakeError(Cause&& cause, ErrorCode auto code, std::string_view message = {}) {
  return error_internal::New(static_cast<int32_t>(code), message,
                             error_internal::Own(ErrorOf(std::forward<Cause>(cause))));
}
template <Fallible Cause>
ErrorRef MakeErrorBy(Cause&& cause, ErrorCode auto code, std::string_view message = {}) {
  return MakeError(std::forward<Cause>(cause), code, message);
}

// A named constant from which errors are made. Declare one as `inline constexpr`.
struct ErrorConst {
  int32_t code;
  std::string_view message;

  ErrorRef operator()() const { return MakeError(code, message); }

  // These keep the code and replace the message. A text without arguments is taken as it stands.
  ErrorRef operator()(std::string_view text) const { return MakeError(code, text); }
  template <typename Arg, typename... Args>
  ErrorRef operator()(FormatString<Arg, Args...> format, const Arg& arg,
                      const Args&... args) const {
    return MakeError(code, Format(format, arg, args...));
  }

  template <Fallible Cause>
  ErrorRef CausedBy(Cause&& cause) const {
    return MakeError(std::forward<Cause>(cause), code, message);
  }
};

// The codes are the BSD errno numbers of the same meaning. Those above 34 differ from Linux's.
inline constexpr ErrorConst NotFoundError{2, "not found."};
inline constexpr ErrorConst BadIoDeviceError{9, "bad I/O device(s)."};
inline constexpr ErrorConst OutOfMemoryError{12, "out of memory."};
inline constexpr ErrorConst AlreadyExistsError{17, "already exists."};
inline constexpr ErrorConst InvalidArgumentError{22, "invalid argument(s)."};
inline constexpr ErrorConst ResourceUnavailableError{35, "resource is unavailable."};
inline constexpr ErrorConst NotSupportedError{45, "operation(s) not supported."};
inline constexpr ErrorConst TimedOutError{60, "operation timed out."};
inline constexpr ErrorConst OverflowError{84, "overflowed."};
inline constexpr ErrorConst CancelledError{89, "operation(s) cancelled."};
inline constexpr ErrorConst EndOfFileError{96, "end of file reached."};

template <>
struct Formatter<ErrorRef> {
  std::string operator()(const ErrorRef& error) const { return error->ToString(); }
};

std::ostream& operator<<(std::ostream& stream, const ErrorRef& error);

}  // namespace brevane::docs

// Passes a failure up. The argument is an ErrorRef or an ErrorOr, and so is the result of the
// enclosing function. A named argument is left untouched.
#define RETURN_IF_ERROR(...)                                                                \
  do {                                                                                      \
    auto&& brevane_result = (__VA_ARGS__);                                                  \
    if (::brevane::docs::ErrorOf(brevane_result)) [[unlikely]] {                            \
      return ::brevane::docs::error_internal::Own(                                          \
          ::brevane::docs::ErrorOf(static_cast<decltype(brevane_result)>(brevane_result))); \
    }                                                                                       \
  } while (false)
