// JSON values. The library behind them stays out of this header, and its exceptions become errors.
//
// A record converts through two functions declared beside it:
//   void ToJsonImpl2(json::JsonRef out, const Record& record);
//   ErrorRef FromJsonImpl2(json::JsonConstRef in, Record& record);
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"

namespace brevane::docs::json {

enum class JsonValueType {
  kNull = 0,
  kObject = 1,
  kArray = 2,
  kString = 3,
  kBoolean = 4,
  kInteger = 5,
  kNumber = 7,  // With a fraction or an exponent.
  kMissing = 9,
};

// Reads a value that a Json owns, and must not outlive it.
class JsonRead {
 public:
  JsonValueType type() const;

  // Whether the value is of that type. Integers count as numbers too.
  bool Is(JsonValueType type) const;

  // The member of an object. A missing value when there is none, or this is no object.
  JsonRead Get(std::string_view key) const;

  // Each fails on a value of another type and then leaves `out` as it was. An integer takes any
  // number that it can hold, cut toward zero.
  ErrorRef Into(bool& out) const;
  ErrorRef Into(int32_t& out) const;
  ErrorRef Into(int64_t& out) const;
  ErrorRef Into(double& out) const;
  ErrorRef Into(std::string& out) const;
  ErrorRef Into(std::vector<std::string>& out) const;

  // An enumeration, from its number, or a record.
  template <typename T>
  ErrorRef Into(T& out) const {
    if constexpr (std::is_enum_v<T>) {
      int32_t number = 0;
      RETURN_IF_ERROR(Into(number));
      out = static_cast<T>(number);
      return nullptr;
    } else {
      return FromJsonImpl2(*this, out);
    }
  }

  template <typename T>
  ErrorOr<T> As() const {
    T value{};
    RETURN_IF_ERROR(Into(value));
    return value;
  }

  // The value when it is of that type and converts; otherwise `fallback`.
  template <typename T>
  T CheckAndAsOr(JsonValueType type, T fallback) const {
    return Is(type) ? As<T>().GetOr(std::move(fallback)) : fallback;
  }

  // Compact text, with members in ascending key order and UTF-8 unescaped. Bytes that are not
  // UTF-8 become U+FFFD.
  std::string Dump() const;

 protected:
  explicit JsonRead(const nlohmann::json* value) : value_(value) {}

 private:
  const nlohmann::json* value_;
};

// Reads and changes a value that a Json owns, and must not outlive it.
class JsonWrite : public JsonRead {
 public:
  // Sets or replaces a member: a bool, number, text, enumeration or record. A value that is no
  // object first becomes an empty one.
  template <typename T>
  void Set(std::string_view key, const T& value) {
    JsonWrite member = ResetMember(key);
    if constexpr (std::is_same_v<T, bool>) {
      member.Assign(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      member.Assign(static_cast<int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      member.Assign(static_cast<double>(value));
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
      member.Assign(std::string_view(value));
    } else {
      ToJsonImpl2(member, value);
    }
  }

 protected:
  explicit JsonWrite(nlohmann::json* value) : JsonRead(value), writable_(value) {}

 private:
  JsonWrite ResetMember(std::string_view key);
  void Assign(bool value);
  void Assign(int64_t value);
  void Assign(double value);
  void Assign(std::string_view value);

  nlohmann::json* writable_;
};

using JsonConstRef = JsonRead;
using JsonRef = JsonWrite;

// Owns a value, which starts as null. References to it survive a move; the source is then unusable.
class Json : public JsonWrite {
 public:
  Json();
  explicit Json(std::unique_ptr<nlohmann::json> value);
  Json(Json&&) noexcept;
  Json& operator=(Json&&) noexcept;
  ~Json();

 private:
  std::unique_ptr<nlohmann::json> owned_;
};

// Fails with InvalidArgumentError and the parser's message when `text` is not JSON.
ErrorOr<Json> ParseJson(std::string_view text);

// Gives a missing value when `text` is not JSON.
Json ParseJsonOrDiscarded(std::string_view text);

// The events of a JSON text in their order, for a check of what its values alone do not keep: the
// keys of each object as they are written, repeats among them, and how values nest. Each returns
// false to end the reading.
class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  // A value begins: a scalar of `type`, or an object or an array that End closes.
  virtual bool Value(JsonValueType type) = 0;
  // The key of the member whose value comes next.
  virtual bool Key(std::string_view key) = 0;
  virtual bool End() = 0;
};

// Reads `text` through `events`, without building its values. InvalidArgumentError with the
// parser's message when `text` is not JSON; null also where `events` ended the reading.
ErrorRef VisitJson(std::string_view text, JsonEvents& events);

}  // namespace brevane::docs::json
