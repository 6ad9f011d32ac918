/*
 * Converts single XML texts to protobuf values and back, covering plain schema types, lengths,
 * percentages and shape adjustments. Lengths are read through ReadMeasure, which scales a bare
 * number or hands a number with a unit to a unit converter, and they stay doubles in the model;
 * rounding to whole units waits until they are written. The functions share no state, and the
 * converter pairs have the signatures that Str2MsgHelper takes.
 */
#include "collab/ooxml/rio/types/text_converters.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "collab/core/base/measure/unit.h"

namespace brevane::docs::ooxml::convtype {
namespace {

constexpr ResultType kDone = ResultType::kSuccess;
constexpr ResultType kFailed = ResultType::kFailure;

// Half away from zero, held within the range of T.
template <typename T>
T RoundTo(double value) {
  // Converting NaN to an integer is undefined, so it becomes 0.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  constexpr double kLowest = static_cast<double>(std::numeric_limits<T>::lowest());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<T>::max());
  // The highest int64_t turns into 2^63 as a double, one past what the type holds, so equality
  // must also take this way out and not reach the cast. For int32_t, 2.5 gives 3, -2.5 gives -3
  // and 3e9 gives 2147483647.
  if (rounded <= kLowest) return std::numeric_limits<T>::lowest();
  if (rounded >= kHighest) return std::numeric_limits<T>::max();
  return static_cast<T>(rounded);
}

ResultType WriteRounded(double value, std::string& text) {
  text = lexconv::ToBasicString(RoundTo<int64_t>(value));
  return kDone;
}

// A measure, split into its number and unit: a bare number truncated toward zero and scaled by
// `bare_factor`, or a number with a unit converted by `to_unit`.
ResultType ReadMeasure(const model::unit::ValueUnit& split, double bare_factor,
                       ErrorOr<double> (*to_unit)(double, std::string_view), DoubleValue& value) {
  if (!split.valid) return kFailed;
  if (split.unit.empty()) {
    // Truncation comes before scaling: "12.7" with a factor of 10 gives 120, not 127. A number
    // with a unit takes the other path and ignores the factor.
    value.set_value(std::trunc(split.number) * bare_factor);
    return kDone;
  }
  const ErrorOr<double> scaled = to_unit(split.number, split.unit);
  if (!scaled.ok()) return kFailed;
  value.set_value(*scaled);
  return kDone;
}

// As ReadMeasure, for a type without a sign: a negative number, -0 included, or one that is not a
// number fails.
ResultType ReadUnsignedMeasure(std::string_view text, double bare_factor, DoubleValue& value) {
  const model::unit::ValueUnit split = model::unit::SplitValueUnit(text);
  // The negated comparison catches NaN along with negative numbers. -0 compares equal to 0, so
  // only signbit finds it. Checking before ReadMeasure matters, since a bare "-0.5" would be
  // truncated to -0 there.
  if (!split.valid || !(split.number >= 0) || std::signbit(split.number)) return kFailed;
  return ReadMeasure(split, bare_factor, model::unit::ToTwips, value);
}

ResultType WriteUnsignedRounded(double value, std::string& text) {
  // The sign is judged after rounding: -0.4 becomes 0 and is written as "0", while -0.5 becomes -1
  // and fails with `text` untouched.
  if (RoundTo<int64_t>(value) < 0) return kFailed;
  return WriteRounded(value, text);
}

// The number before the first "%", and whether there was one.
bool ReadPercent(std::string_view text, double& number, bool& has_percent) {
  const size_t percent = text.find('%');
  has_percent = percent != std::string_view::npos;
  // Without a "%" the position is npos and substr takes the whole text. Anything after the first
  // "%" is ignored.
  const ErrorOr<double> parsed = lexconv::ParseStrIntoFp<double>(text.substr(0, percent));
  if (!parsed.ok()) return false;
  number = *parsed;
  return true;
}

// Tests only which characters occur: "1.2.3", a lone sign and the empty text all pass. The caller
// must still parse the text to learn whether it is a number.
bool IsDigitsAndPoints(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  for (const char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

}  // namespace

ResultType ToXsdString(std::string_view text, StringValue& value) {
  value.set_value(std::string(text));
  return kDone;
}

ResultType FromXsdString(const StringValue& value, std::string& text) {
  text = value.value();
  return kDone;
}

ResultType ToXsdBoolean(std::string_view text, BoolValue& value) {
  // These two words are matched exactly, with no trimming. Unlike ToOnOff, this function fails on
  // a text it cannot read instead of taking it as false.
  if (text == "on" || text == "off") {
    value.set_value(text == "on");
    return kDone;
  }
  const ErrorOr<bool> parsed = lexconv::FromBasicString<bool>(text);
  if (!parsed.ok()) return kFailed;
  value.set_value(*parsed);
  return kDone;
}

std::string_view TrimXmlWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  // A first character was found, so a last one exists and the length is at least 1: " ab " has
  // them at 1 and 2, giving 2. The result is a view into the caller's text and must not outlive
  // it.
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::optional<std::string> PaddedLongHex(std::string_view text) {
  constexpr size_t kDigits = 8;
  text = TrimXmlWhiteSpace(text);
  // Also keeps the subtraction in the padding below from wrapping. "1A2b" becomes "00001A2b"; nine
  // digits are refused even if the first is a zero.
  if (text.size() > kDigits) return std::nullopt;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return std::nullopt;
    }
  }
  return std::string(kDigits - text.size(), '0').append(text);
}

bool IsOnOffTrue(std::string_view text) {
  text = TrimXmlWhiteSpace(text);
  return text == "1" || text == "true" || text == "on";
}

ResultType ToOnOff(std::string_view text, BoolValue& value) {
  value.set_value(IsOnOffTrue(text));
  return kDone;
}

ResultType FromXsdBoolean(const BoolValue& value, std::string& text) {
  text = value.value() ? "true" : "false";
  return kDone;
}

ResultType ToXsdInteger(std::string_view text, Int32Value& value) {
  const ErrorOr<int32_t> parsed = lexconv::FromBasicString<int32_t>(text);
  if (!parsed.ok()) return kFailed;
  value.set_value(*parsed);
  return kDone;
}

ResultType FromXsdInteger(const Int32Value& value, std::string& text) {
  text = lexconv::ToBasicString(value.value());
  return kDone;
}

ResultType ToXsdUint32(std::string_view text, Int32Value& value) {
  const ErrorOr<uint32_t> parsed = lexconv::FromBasicString<uint32_t>(text);
  if (!parsed.ok()) return kFailed;
  // 4294967295 is stored as -1, and FromXsdUint32 casts it back before writing, so the full
  // unsigned range survives.
  value.set_value(static_cast<int32_t>(*parsed));
  return kDone;
}

ResultType FromXsdUint32(const Int32Value& value, std::string& text) {
  text = lexconv::ToBasicString(static_cast<uint32_t>(value.value()));
  return kDone;
}

ResultType ToXsdDouble(std::string_view text, DoubleValue& value) {
  const ErrorOr<double> parsed = lexconv::ParseStrIntoFp<double>(text);
  if (!parsed.ok()) return kFailed;
  value.set_value(*parsed);
  return kDone;
}

ResultType FromXsdDouble(const DoubleValue& value, std::string& text) {
  const double number = value.value();
  // to_chars would spell these values "nan" and "inf", which are not the XML Schema forms.
  if (std::isnan(number)) {
    text = "NaN";
  } else if (std::isinf(number)) {
    text = number > 0 ? "INF" : "-INF";
  } else {
    // The shortest text that reads back as the same double.
    char digits[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
    // error code need not be read. No terminator is written; the end comes from written.ptr.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    text.assign(digits, written.ptr);
  }
  return kDone;
}

ResultType CoordinateToUnqualified(std::string_view text, DoubleValue& value) {
  return ReadMeasure(model::unit::SplitValueUnit(text), 1, model::unit::ToEMU, value);
}

ResultType FromSTCoordinatePrecise(const DoubleValue& value, std::string& text) {
  return WriteRounded(value.value(), text);
}

ResultType UnitOrTwipsToDecimalTwips(std::string_view text, DoubleValue& value) {
  return ReadMeasure(model::unit::SplitValueUnit(text), 1, model::unit::ToTwips, value);
}

ResultType UnitOrHpsToDecimalTwips(std::string_view text, DoubleValue& value) {
  // A half-point is 10 twips, so a bare "24" is stored as 240. "24.5" also gives 240, because the
  // fraction goes first.
  return ReadMeasure(model::unit::SplitValueUnit(text), 10, model::unit::ToTwips, value);
}

ResultType TwipsFromDecimalTwips(const DoubleValue& value, std::string& text) {
  return WriteRounded(value.value(), text);
}

ResultType HpsFromDecimalTwips(const DoubleValue& value, std::string& text) {
  // Division precedes rounding: 240 twips are written as "24", and 245 give 24.5, written as "25".
  return WriteRounded(value.value() / 10, text);
}

ResultType UnitOrTwipsToUnsignedDecimalTwips(std::string_view text, DoubleValue& value) {
  return ReadUnsignedMeasure(text, 1, value);
}

ResultType UnitOrHpsToUnsignedDecimalTwips(std::string_view text, DoubleValue& value) {
  return ReadUnsignedMeasure(text, 10, value);
}

ResultType UnsignedTwipsFromDecimalTwips(const DoubleValue& value, std::string& text) {
  return WriteUnsignedRounded(value.value(), text);
}

ResultType UnsignedHpsFromDecimalTwips(const DoubleValue& value, std::string& text) {
  // The sign is judged in half-points: -4 twips give -0.4 and are written as "0", while -5 give
  // -0.5, round to -1 and fail.
  return WriteUnsignedRounded(value.value() / 10, text);
}

ResultType PercentToDecimal(std::string_view text, Int32Value& value) {
  double number = 0;
  bool has_percent = false;
  if (!ReadPercent(text, number, has_percent)) return kFailed;
  // The sign "%" makes no difference here: "50.5%" and "50.5" both store 51.
  value.set_value(RoundTo<int32_t>(number));
  return kDone;
}

ResultType PercentToDecimalByZoom1000(std::string_view text, Int32Value& value) {
  double number = 0;
  bool has_percent = false;
  if (!ReadPercent(text, number, has_percent)) return kFailed;
  // A bare number is taken to be in thousandths already, so "50500" stays 50500. That lets the
  // bare number from PercentFromDecimal read back unchanged. A product beyond 32 bits is held at
  // the limit.
  value.set_value(RoundTo<int32_t>(has_percent ? number * 1000 : number));
  return kDone;
}

ResultType PercentFromDecimal(const Int32Value& value, std::string& text) {
  text = lexconv::ToBasicString(value.value());
  return kDone;
}

ResultType STAdjAngleToCTAdjAngle(std::string_view text, model::CTAdjAngle& value) {
  // Needed because IsDigitsAndPoints accepts the empty text.
  if (text.empty()) return kFailed;
  // Any other character makes the text a guide name, so "1e5" is a name and not a number.
  if (!IsDigitsAndPoints(text)) {
    value.mutable_geom_guide_name()->set_value(std::string(text));
    return kDone;
  }
  const ErrorOr<double> parsed = lexconv::ParseStrIntoFp<double>(text);
  if (!parsed.ok()) return kFailed;
  value.mutable_angle()->set_value(RoundTo<int32_t>(*parsed));
  return kDone;
}

ResultType STAdjAngleFromCTAdjAngle(const model::CTAdjAngle& value, std::string& text) {
  if (value.has_angle()) {
    text = lexconv::ToBasicString(value.angle().value());
  } else if (value.has_geom_guide_name()) {
    text = value.geom_guide_name().value();
  }
  return kDone;
}

ResultType STAdjCoordinateToCTAdjCoordinate(std::string_view text, model::CTAdjCoordinate& value) {
  if (text.empty()) return kFailed;
  // mutable_coordinate() creates the submessage before the text is parsed, so its presence does
  // not prove that a number was read. Any nonempty text that is not a measure becomes a guide
  // name.
  if (CoordinateToUnqualified(text, *value.mutable_coordinate()) == kDone) return kDone;
  value.mutable_geom_guide_name()->set_value(std::string(text));
  return kDone;
}

ResultType STAdjCoordinateFromCTAdjCoordinate(const model::CTAdjCoordinate& value,
                                              std::string& text) {
  // The name is tested first because an import of a name also touches the coordinate. With neither
  // set, the coordinate reads as 0 and "0" is written.
  if (value.has_geom_guide_name() && !value.geom_guide_name().value().empty()) {
    text = value.geom_guide_name().value();
    return kDone;
  }
  return WriteRounded(value.coordinate().value(), text);
}

}  // namespace brevane::docs::ooxml::convtype
