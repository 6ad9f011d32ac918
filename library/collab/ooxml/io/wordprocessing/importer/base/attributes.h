// The attributes of an element, found by namespace and local name whatever prefix the file gives
// them, and the conversions of their texts. A text that does not convert leaves its field unset;
// nothing here fails an element.
#pragma once

#include <google/protobuf/wrappers.pb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/protoutil/enum_name.h"
#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

struct AttributeName {
  NamespaceId ns = kUnknownNamespaceId;  // kUnknownNamespaceId: an attribute without a prefix.
  std::string_view local_name;
};

namespace attr {

inline constexpr NamespaceId kWordNs = NamespaceIdOfPrefix("w");
inline constexpr NamespaceId kRelationshipNs = NamespaceIdOfPrefix("r");
inline constexpr NamespaceId kMathNs = NamespaceIdOfPrefix("m");

constexpr AttributeName W(std::string_view local_name) { return {kWordNs, local_name}; }
constexpr AttributeName R(std::string_view local_name) { return {kRelationshipNs, local_name}; }

inline constexpr AttributeName kVal = W("val");
inline constexpr AttributeName kId = W("id");
inline constexpr AttributeName kType = W("type");
inline constexpr AttributeName kAuthor = W("author");
inline constexpr AttributeName kDate = W("date");
inline constexpr AttributeName kName = W("name");
inline constexpr AttributeName kFont = W("font");
inline constexpr AttributeName kChar = W("char");
inline constexpr AttributeName kClear = W("clear");
inline constexpr AttributeName kRId = R("id");

}  // namespace attr

// The value of the attribute `name` of `node`, or nothing. A prefix counts when the element's
// declarations bind it to the namespace; where they do not declare it at all, when it is the prefix
// that we write the namespace with.
std::optional<std::string_view> FindAttribute(const TreeNode& node, AttributeName name);
// The same attribute with its name as the element writes it.
std::optional<Attribute> FindNamedAttribute(const TreeNode& node, AttributeName name);
// Whether the element's own name is in the namespace `ns`, by the same rule.
bool IsElementOf(const TreeNode& node, NamespaceId ns);

// Conversions of one text. Each answers nothing when the text does not convert.

// "1", "true" and "on" are true, once the white space around them is collapsed; every other text
// is false. The mapping reads on/off values by the same rule.
bool ConvertOnOff(std::string_view text);
// The flags of conditional formats and table looks: only "1" and "true" are true, "on" is false.
bool ConvertStrictOnOff(std::string_view text);
// The whole text, with white space around it, as a decimal 32-bit integer.
std::optional<int32_t> ConvertInt32(std::string_view text);
// As C's strtoll reads decimal digits, cut to the low 32 bits: "12pt" is 12.
std::optional<int32_t> ConvertLeadingInt32(std::string_view text);
std::optional<double> ConvertDouble(std::string_view text);
// A twips measure: a number with an optional unit mm, cm, in, pt, pc or pi; twips without one.
std::optional<int64_t> ConvertTwipsMeasure(std::string_view text, bool allow_sign);
// The same measure in decimal twips: a bare number truncated toward zero, the product of a unit
// kept whole ("1cm" is 566.929...).
std::optional<double> ConvertDecimalTwips(std::string_view text, bool allow_sign);
// Any measure that the mapping reads ("12pt", "-0.5in", "15px", "720"), in decimal twips as above.
std::optional<double> ConvertMeasure(std::string_view text);
// "-12.5%" or "50": an optional minus, digits, optionally a point and digits, and optionally one
// final "%", which does not scale. Rounded, halves away from zero, and held within 32 bits.
std::optional<int32_t> ConvertPercent(std::string_view text);
// Eight hexadecimal digits, a shorter text padded with zeros in front; letters keep their case.
std::optional<std::string> ConvertLongHex(std::string_view text);
// The conditional formats of a table style that a w:cnfStyle's w:val names: twelve digits, each
// 0 or 1.
std::optional<std::string> ConvertCnfBits(std::string_view text);

// The value of `Enum` named by the enum's name, "_" and `text`, compared exactly; 0, which stands
// for nothing given, when there is none.
template <typename Enum>
Enum ConvertEnum(std::string_view type_name, bool (*parse)(const std::string&, Enum*),
                 std::string_view text) {
  return core::protoutil::StringToEnum(type_name, parse, text).value;
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
