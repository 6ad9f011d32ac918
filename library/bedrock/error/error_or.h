#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"

namespace brevane::docs {
namespace error_internal {

// The half of an ErrorOr that does not depend on its value.
class Outcome {
 public:
  Outcome() = default;
  Outcome(ErrorRef&& failure) : error(std::move(failure)) {}
  Outcome(const ErrorRef& failure) : error(failure.Clone()) {}
  Outcome(const Outcome& other) : Outcome(other.error) {}
  Outcome(Outcome&&) = default;
  Outcome& operator=(const Outcome& other) { return *this = Outcome(other); }
  Outcome& operator=(Outcome&&) = default;

  bool ok() const { return error.ok(); }
  int32_t code() const { return error.code(); }
  std::string ToString() const { return error->ToString(); }

  ErrorRef error;
};

}  // namespace error_internal

// A value, an error, or both: a read that meets the end of the data returns EndOfFileError with the
// count it did read. It converts from a value and from an ErrorRef. Ask `ok()`; the failure is
// `error`. Copies share the value (a scalar is held in place and copied) and copy the error.
template <typename T>
class [[nodiscard]] ErrorOr : public error_internal::Outcome {
 public:
  using Outcome::Outcome;

  // Success with no value.
  ErrorOr() = default;

  template <typename U = T>
    requires(!std::same_as<std::remove_cvref_t<U>, ErrorRef> &&
             !std::derived_from<std::remove_cvref_t<U>, Outcome> && std::is_constructible_v<T, U>)
  ErrorOr(U&& value) {
    Emplace(std::forward<U>(value));
  }

  // The value, whatever the error. Aborts when there is none.
  T& Get() const {
    if (!val) [[unlikely]]
      BREVANE_ABORT("CHECK_NOT_NULL", "'val' is nullptr");
    return *val;
  }
  T& operator*() const { return Get(); }
  T* operator->() const { return &Get(); }

  // Moves the value out. It must not be shared with a copy or with another owner.
  T Take() && {
    if constexpr (!std::is_scalar_v<T>) CHECK_NOT_FALSE(val.use_count() <= 1);
    return std::move(Get());
  }

  // The value if there is one, whatever the error, and `fallback` otherwise.
  template <typename U = T>
  T GetOr(U&& fallback) const {
    return val ? *val : T(std::forward<U>(fallback));
  }

  template <typename... Args>
  void Emplace(Args&&... args) {
    if constexpr (std::is_scalar_v<T>) {
      val.emplace(std::forward<Args>(args)...);
    } else {
      val = std::make_shared<T>(std::forward<Args>(args)...);
    }
  }

  mutable std::conditional_t<std::is_scalar_v<T>, std::optional<T>, std::shared_ptr<T>> val;
};

template <>
class [[nodiscard]] ErrorOr<void> : public error_internal::Outcome {
 public:
  using Outcome::Outcome;
  ErrorOr() = default;
  ErrorOr(std::nullptr_t) {}
};

template <typename T>
ErrorOr<T> MakeOKWith(T value) {
  return ErrorOr<T>(std::move(value));
}

// Success that shares `value` instead of copying it.
template <typename T>
ErrorOr<T> MakeOKWithShared(std::shared_ptr<T> value) {
  ErrorOr<T> result;
  if constexpr (!std::is_scalar_v<T>) {
    result.val = std::move(value);
  } else if (value != nullptr) {
    result.val = *value;
  }
  return result;
}

template <typename T, typename... Args>
ErrorOr<T> Error::With(Args&&... args) const {
  ErrorOr<T> result = Or<T>();
  result.Emplace(std::forward<Args>(args)...);
  return result;
}

template <typename T>
ErrorOr<T> Error::WithShared(std::shared_ptr<T> value) const {
  ErrorOr<T> result = MakeOKWithShared(std::move(value));
  result.error = Duplicate(this);
  return result;
}

template <typename T>
ErrorOr<T> Error::Or() const {
  return Duplicate(this);
}

template <typename T>
struct Formatter<ErrorOr<T>> {
  std::string operator()(const ErrorOr<T>& result) const { return result.ToString(); }
};

}  // namespace brevane::docs

// RETURN_IF_ERROR for a call whose value is wanted: moves it into `target`, a declaration or an
// lvalue. Expands to several statements.
//
//   ASSIGN_OR_RETURN(const int64_t size, file.Size());
#define ASSIGN_OR_RETURN(target, ...) \
  BREVANE_ASSIGN_OR_RETURN(BREVANE_CONCAT(brevane_value_, __COUNTER__), target, __VA_ARGS__)

#define BREVANE_ASSIGN_OR_RETURN(result, target, ...)     \
  auto&& result = (__VA_ARGS__);                          \
  RETURN_IF_ERROR(static_cast<decltype(result)>(result)); \
  target = static_cast<decltype(result)>(result).Take()

#define BREVANE_CONCAT(a, b) BREVANE_CONCAT_EXPANDED(a, b)
#define BREVANE_CONCAT_EXPANDED(a, b) a##b
