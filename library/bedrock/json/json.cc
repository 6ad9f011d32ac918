/*
 * Wraps nlohmann::json behind handles: JsonRead and JsonWrite point into a tree that a Json owns,
 * and failed conversions come back as errors because Read catches the library's exceptions.
 * Integers pass a range check before they are read. An absent member is one shared discarded
 * value, so lookups chain without null tests. VisitJson takes another path, on which the parser's
 * events go straight to JsonEvents and no tree is built.
 */
#include "bedrock/json/json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace brevane::docs::json {
namespace {

using Value = nlohmann::json;

ErrorRef ExceptionToError(const Value::exception& exception) {
  return InvalidArgumentError("{}", exception.what());
}

// get() throws before the assignment starts, so `out` keeps its old value on failure.
template <typename T>
ErrorRef Read(const Value& value, T& out) {
  try {
    out = value.get<T>();
    return nullptr;
  } catch (const Value::exception& exception) {
    return ExceptionToError(exception);
  }
}

// The library would cast a number that does not fit, which is undefined for a double.
template <typename T>
bool Fits(const Value& number) {
  // This test must come first: is_number_integer() is also true of unsigned values, and one above
  // the int64_t range would turn negative in the next line.
  if (number.is_number_unsigned()) return std::in_range<T>(number.get<uint64_t>());
  if (number.is_number_integer()) return std::in_range<T>(number.get<int64_t>());
  // The minimum is a power of two and exact as a double, which the int64_t maximum is not. The
  // upper bound is therefore the negated minimum, exclusive: for int32_t, 2147483647.9 is cut to
  // 2147483647 and fits, while 2147483648.0 does not.
  constexpr auto kLeast = static_cast<double>(std::numeric_limits<T>::min());
  const double whole = std::trunc(number.get<double>());
  return whole >= kLeast && whole < -kLeast;
}

template <typename T>
ErrorRef ReadInteger(const Value& value, T& out) {
  // A value that is no number goes on to Read, which reports the wrong type. Reading through
  // int64_t, the library's own integer type, also refuses a boolean, which its conversion to other
  // arithmetic types accepts.
  if (value.is_number() && !Fits<T>(value)) return OverflowError();
  int64_t number = 0;
  RETURN_IF_ERROR(Read(value, number));
  out = static_cast<T>(number);
  return nullptr;
}

}  // namespace

JsonValueType JsonRead::type() const {
  if (value_->is_null()) return JsonValueType::kNull;
  if (value_->is_object()) return JsonValueType::kObject;
  if (value_->is_array()) return JsonValueType::kArray;
  if (value_->is_string()) return JsonValueType::kString;
  if (value_->is_boolean()) return JsonValueType::kBoolean;
  if (value_->is_number_integer()) return JsonValueType::kInteger;
  if (value_->is_number_float()) return JsonValueType::kNumber;
  // A discarded value, as Get and ParseJsonOrDiscarded produce, answers no to each test above.
  return JsonValueType::kMissing;
}

bool JsonRead::Is(JsonValueType wanted) const {
  return wanted == JsonValueType::kNumber ? value_->is_number() : type() == wanted;
}

// find() gives end() on a value that is no object, so a lookup in a missing value is missing
// again. The shared value is never freed, so handles to it stay valid up to the end of the
// program.
JsonRead JsonRead::Get(std::string_view key) const {
  static const auto* const kMissing = new Value(Value::value_t::discarded);
  const auto member = value_->find(key);
  return JsonRead(member == value_->end() ? kMissing : &*member);
}

ErrorRef JsonRead::Into(bool& out) const { return Read(*value_, out); }
ErrorRef JsonRead::Into(int32_t& out) const { return ReadInteger(*value_, out); }
ErrorRef JsonRead::Into(int64_t& out) const { return ReadInteger(*value_, out); }
ErrorRef JsonRead::Into(double& out) const { return Read(*value_, out); }
ErrorRef JsonRead::Into(std::string& out) const { return Read(*value_, out); }
ErrorRef JsonRead::Into(std::vector<std::string>& out) const { return Read(*value_, out); }

std::string JsonRead::Dump() const {
  return value_->dump(/*indent=*/-1, ' ', /*ensure_ascii=*/false, Value::error_handler_t::replace);
}

JsonWrite JsonWrite::ResetMember(std::string_view key) {
  if (!writable_->is_object()) *writable_ = Value::object();
  // Assigning an empty object drops what the member held, so a record written over an older one
  // keeps none of its members.
  return JsonWrite(&((*writable_)[std::string(key)] = Value::object()));
}

void JsonWrite::Assign(bool value) { *writable_ = value; }
void JsonWrite::Assign(int64_t value) { *writable_ = value; }
void JsonWrite::Assign(double value) { *writable_ = value; }
void JsonWrite::Assign(std::string_view value) { *writable_ = value; }

Json::Json() : Json(std::make_unique<Value>()) {}
// The base is initialised before `owned_`, so the pointer is read before the move empties `value`.
// The tree sits on the heap and keeps its address when the Json moves.
Json::Json(std::unique_ptr<Value> value) : JsonWrite(value.get()), owned_(std::move(value)) {}
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

ErrorOr<Json> ParseJson(std::string_view text) {
  try {
    return Json(std::make_unique<Value>(Value::parse(text)));
  } catch (const Value::exception& exception) {
    return ExceptionToError(exception);
  }
}

Json ParseJsonOrDiscarded(std::string_view text) {
  return Json(std::make_unique<Value>(Value::parse(text, nullptr, /*allow_exceptions=*/false)));
}

namespace {

// The parser's events, handed on to JsonEvents.
class EventsSax : public nlohmann::json_sax<Value> {
 public:
  explicit EventsSax(JsonEvents& events) : events_(events) {}

  bool null() override { return events_.Value(JsonValueType::kNull); }
  bool boolean(bool) override { return events_.Value(JsonValueType::kBoolean); }
  bool number_integer(number_integer_t) override { return events_.Value(JsonValueType::kInteger); }
  bool number_unsigned(number_unsigned_t) override {
    return events_.Value(JsonValueType::kInteger);
  }
  bool number_float(number_float_t, const string_t&) override {
    return events_.Value(JsonValueType::kNumber);
  }
  bool string(string_t&) override { return events_.Value(JsonValueType::kString); }
  // JSON text has no binary values; the base class demands the override.
  bool binary(binary_t&) override { return events_.Value(JsonValueType::kString); }
  bool start_object(std::size_t) override { return events_.Value(JsonValueType::kObject); }
  bool key(string_t& key) override { return events_.Key(key); }
  bool end_object() override { return events_.End(); }
  bool start_array(std::size_t) override { return events_.Value(JsonValueType::kArray); }
  bool end_array() override { return events_.End(); }
  // `error_` is set here alone. When an event returns false the parser stops without calling this,
  // and the error stays null.
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    error_ = ExceptionToError(error);
    return false;
  }

  ErrorRef TakeError() { return std::move(error_); }

 private:
  JsonEvents& events_;
  ErrorRef error_;
};

}  // namespace

ErrorRef VisitJson(std::string_view text, JsonEvents& events) {
  EventsSax sax(events);
  // The result is ignored because false can mean bad text or a stop by `events`; `error_` tells
  // the two apart.
  Value::sax_parse(text, &sax);
  return sax.TakeError();
}

}  // namespace brevane::docs::json
