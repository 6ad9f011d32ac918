/*
 * Finds attributes and checks element names by namespace and local name, and turns attribute texts
 * into values, answering nothing where a text does not convert. Both kinds of lookup resolve
 * prefixes through PrefixNames. The measure and percent conversions with a fixed form first pass
 * the text through SplitNumber, which checks its shape, because the general converters behind them
 * may read more forms. No state is kept between calls.
 */
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"

#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "collab/ooxml/rio/types/text_converters.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

bool PrefixNames(const NamespaceMapPtr& namespaces, std::string_view prefix, NamespaceId ns) {
  if (prefix.empty()) return ns == kUnknownNamespaceId;
  // This has to come before the table lookup below, which uses the id as an index.
  if (ns == kUnknownNamespaceId) return false;
  if (const NamespaceBinding* binding = namespaces ? namespaces->Find(prefix) : nullptr) {
    // A declared prefix is decided by its binding alone: a "w" that the file binds to another
    // namespace does not match, although it is spelled like ours. A missing map counts as one
    // without declarations.
    return binding->id == ns;
  }
  return prefix == kKnownNamespaces[ns].prefix;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<Attribute> FindNamedAttribute(const TreeNode& node, AttributeName name) {
  for (const Attribute attribute : node.attributes) {
    const auto [prefix, local_name] = SplitNamespace(attribute.name);
    if (local_name == name.local_name && PrefixNames(node.namespaces, prefix, name.ns)) {
      return attribute;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> FindAttribute(const TreeNode& node, AttributeName name) {
  const std::optional<Attribute> found = FindNamedAttribute(node, name);
  return found ? std::optional<std::string_view>(found->value) : std::nullopt;
}

bool IsElementOf(const TreeNode& node, NamespaceId ns) {
  const auto [prefix, local_name] = SplitNamespace(node.name);
  // The size comparison demands a prefix. Without it, an unprefixed name would match when the
  // unknown namespace is asked for.
  return local_name.size() < node.name.size() && PrefixNames(node.namespaces, prefix, ns);
}

bool ConvertOnOff(std::string_view text) { return convtype::IsOnOffTrue(text); }

bool ConvertStrictOnOff(std::string_view text) {
  text = convtype::TrimXmlWhiteSpace(text);
  return text == "1" || text == "true";
}

std::optional<int32_t> ConvertInt32(std::string_view text) {
  const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(text);
  return value.ok() ? std::optional<int32_t>(*value) : std::nullopt;
}

std::optional<int32_t> ConvertLeadingInt32(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits_start = i;
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Stops before the next step could overflow: below this bound, ten times the magnitude plus
    // nine still fits in 64 bits.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  // A sign or white space without digits gives nothing, and so does a magnitude above 2^63.
  if (i == digits_start || magnitude > uint64_t{1} << 63) return std::nullopt;
  const uint64_t bits = negative ? 0 - magnitude : magnitude;
  // The negation is done on unsigned values, where it wraps: "-1" becomes all ones and is -1 again
  // after the cut. "4294967297", which is 2^32 + 1, gives 1.
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

std::optional<double> ConvertDouble(std::string_view text) {
  const ErrorOr<double> value = lexconv::ParseStrIntoFp<double>(text);
  return value.ok() ? std::optional<double>(*value) : std::nullopt;
}

namespace {

struct MeasureUnit {
  std::string_view suffix;
  double twips;
};
// Twips for one of each unit, from 1440 to the inch; pc and pi both stand for the pica of 12
// points.
constexpr MeasureUnit kMeasureUnits[] = {{"mm", 1440 / 25.4}, {"cm", 1440 / 2.54}, {"in", 1440},
                                         {"pt", 20},          {"pc", 240},         {"pi", 240}};

// Digits, then optionally a point and digits, with an optional leading minus where `allow_sign`
// and an optional final text from `suffixes`. Returns the number's text and the suffix' index.
std::optional<std::pair<std::string_view, int>> SplitNumber(
    std::string_view text, bool allow_sign, std::span<const std::string_view> suffixes) {
  int suffix = -1;
  for (size_t s = 0; s < suffixes.size(); ++s) {
    if (text.ends_with(suffixes[s])) {
      text.remove_suffix(suffixes[s].size());
      suffix = static_cast<int>(s);
      // One suffix at most is removed, so "12ptpt" still has letters left and fails below.
      break;
    }
  }
  size_t i = 0;
  if (allow_sign && i < text.size() && text[i] == '-') ++i;
  const auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return std::nullopt;
  // A point needs digits on both sides: "1." fails here and ".5" fails on the line above.
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return std::nullopt;
  // Anything left over refuses the text, such as a plus sign, an exponent or white space.
  if (i != text.size()) return std::nullopt;
  return std::pair(text, suffix);
}

// The order must be that of kMeasureUnits, because the index found here selects the unit there.
constexpr std::string_view kMeasureSuffixes[] = {"mm", "cm", "in", "pt", "pc", "pi"};

}  // namespace

std::optional<int64_t> ConvertTwipsMeasure(std::string_view text, bool allow_sign) {
  const auto split = SplitNumber(text, allow_sign, kMeasureSuffixes);
  if (!split) return std::nullopt;
  const double scale = split->second < 0 ? 1 : kMeasureUnits[split->second].twips;
  const std::optional<double> number = ConvertDouble(split->first);
  if (!number) return std::nullopt;
  // Rounded to whole twips, halves away from zero: "1cm" is 566.93 and gives 567.
  const double twips = std::round(*number * scale);
  // Converting a double beyond the range of int64_t is undefined, so the bound lies below 2^63.
  // Written as a negation, the test also refuses NaN.
  if (!(std::abs(twips) < 9e18)) return std::nullopt;
  return static_cast<int64_t>(twips);
}

std::optional<double> ConvertDecimalTwips(std::string_view text, bool allow_sign) {
  // Used for its check alone: it refuses "15px", which ConvertMeasure would read, and a minus
  // where no sign is allowed. The whole text is then passed on, unit included.
  if (!SplitNumber(text, allow_sign, kMeasureSuffixes)) return std::nullopt;
  return ConvertMeasure(text);
}

std::optional<double> ConvertMeasure(std::string_view text) {
  google::protobuf::DoubleValue value;
  if (convtype::UnitOrTwipsToDecimalTwips(text, value) != ResultType::kSuccess) return std::nullopt;
  if (!std::isfinite(value.value())) return std::nullopt;
  return value.value();
}

std::optional<int32_t> ConvertPercent(std::string_view text) {
  static constexpr std::string_view kPercentSign[] = {"%"};
  if (!SplitNumber(text, true, kPercentSign)) return std::nullopt;
  google::protobuf::Int32Value value;
  if (convtype::PercentToDecimal(text, value) != ResultType::kSuccess) return std::nullopt;
  return value.value();
}

std::optional<std::string> ConvertLongHex(std::string_view text) {
  return convtype::PaddedLongHex(text);
}

std::optional<std::string> ConvertCnfBits(std::string_view text) {
  constexpr size_t kFlags = 12;
  if (text.size() != kFlags || text.find_first_not_of("01") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(text);
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
