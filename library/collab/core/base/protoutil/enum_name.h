// The values of a mirror enum are named after their type and their XML literal: STShd_clear.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::core::protoutil {

// Joins the two with an underscore, changing nothing in either.
inline std::string Convert2PBEnumName(std::string_view type_name, std::string_view literal) {
  return std::string(type_name).append("_").append(literal);
}

template <typename Enum>
struct EnumParseResult {
  Enum value{};  // 0 when not `ok`.
  bool ok = false;
};

// Looks `literal` up, case-sensitively, with the enum's generated parser:
//
//   StringToEnum("STShd", model::STShd_Parse, "clear")
template <typename Enum>
EnumParseResult<Enum> StringToEnum(std::string_view type_name,
                                   bool (*parse)(const std::string&, Enum*),
                                   std::string_view literal) {
  EnumParseResult<Enum> result;
  result.ok = parse(Convert2PBEnumName(type_name, literal), &result.value);
  return result;
}

}  // namespace brevane::docs::core::protoutil
