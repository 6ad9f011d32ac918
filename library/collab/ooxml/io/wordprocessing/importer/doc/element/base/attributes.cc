/*
 * Finds an attribute of a tree node by namespace and local name, and converts attribute texts to
 * numbers, flags and twips. The converters report a text that they refuse as nullopt, except
 * ConvertOnOff, for which whatever it does not know is false.
 */
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/attributes.h"

#include <cmath>
#include <limits>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

bool PrefixNames(const NamespaceMapPtr& namespaces, std::string_view prefix, NamespaceId ns) {
  // An attribute without a prefix belongs to no namespace, so it matches only a name that asks for
  // none.
  if (prefix.empty()) return ns == kUnknownNamespaceId;
  if (ns == kUnknownNamespaceId) return false;
  // A binding in the document decides, even against the usual meaning of the prefix. Only an
  // unbound prefix is compared with the known one.
  if (const NamespaceBinding* binding = namespaces ? namespaces->Find(prefix) : nullptr) {
    return binding->id == ns;
  }
  return prefix == kKnownNamespaces[ns].prefix;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// The first match wins. An attribute that is present but empty gives an empty view, which differs
// from nullopt.
std::optional<std::string_view> FindAttribute(const TreeNode& node, AttributeName name) {
  for (const Attribute attribute : node.attributes) {
    const auto [prefix, local_name] = SplitNamespace(attribute.name);
    if (local_name == name.local_name && PrefixNames(node.namespaces, prefix, name.ns)) {
      return attribute.value;
    }
  }
  return std::nullopt;
}

bool ConvertOnOff(std::string_view text) { return text == "1" || text == "true" || text == "on"; }

std::optional<int32_t> ConvertInt32(std::string_view text) {
  const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(text);
  return value.ok() ? std::optional<int32_t>(*value) : std::nullopt;
}

// Reads as far as the digits go and ignores the rest, so " 12px" gives 12. Without a digit there
// is no value.
std::optional<int32_t> ConvertLeadingInt32(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits_start = i;
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Leaves room for one more digit of up to 9, so the next step cannot wrap.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (i == digits_start || magnitude > uint64_t{1} << 63) return std::nullopt;
  // Keeps the low 32 bits of the two's complement value instead of refusing what int32_t cannot
  // hold: "4294967297" gives 1, and "2147483648" gives -2147483648.
  const uint64_t bits = negative ? 0 - magnitude : magnitude;
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

std::optional<double> ConvertDouble(std::string_view text) {
  const ErrorOr<double> value = lexconv::ParseStrIntoFp<double>(text);
  return value.ok() ? std::optional<double>(*value) : std::nullopt;
}

std::optional<int64_t> ConvertTwipsMeasure(std::string_view text, bool allow_sign) {
  struct Unit {
    std::string_view suffix;
    double twips;
  };
  static constexpr Unit kUnits[] = {{"mm", 1440 / 25.4}, {"cm", 1440 / 2.54}, {"in", 1440},
                                    {"pt", 20},          {"pc", 240},         {"pi", 240}};
  // A text without a unit is in twips already.
  double scale = 1;
  for (const Unit& unit : kUnits) {
    if (text.ends_with(unit.suffix)) {
      text.remove_suffix(unit.suffix.size());
      scale = unit.twips;
      break;
    }
  }
  // Digits, then optionally a point and digits; a sign only where allowed.
  size_t i = 0;
  if (allow_sign && i < text.size() && text[i] == '-') ++i;
  const auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  // The form is checked before ConvertDouble sees the text, so exponents, a leading plus, ".5" and
  // "1." are refused here. "2.54cm" passes as "2.54" and gives 1440.
  if (!digits()) return std::nullopt;
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return std::nullopt;
  if (i != text.size()) return std::nullopt;
  const std::optional<double> number = ConvertDouble(text);
  if (!number) return std::nullopt;
  const double twips = std::round(*number * scale);
  // The bound lies just below 2^63, so the cast cannot overflow. Written as a negation, the test
  // refuses NaN too.
  if (!(std::abs(twips) < 9e18)) return std::nullopt;
  return static_cast<int64_t>(twips);
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
