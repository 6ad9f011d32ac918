#include "collab/core/doc/data/codeblock.h"

#include "collab/core/base/measure/unit.h"

namespace brevane::docs::core {
namespace {

struct PaletteRow {
  std::string_view name;
  std::string_view normal;
  std::string_view dark;
};

// One row per token class of the highlighter.
constexpr PaletteRow kPalettes[] = {
    {"comment", "708090", "997F66"},       {"prolog", "708090", "997F66"},
    {"doctype", "708090", "997F66"},       {"cdata", "708090", "997F66"},
    {"punctuation", "999999", "999999"},   {"property", "990055", "D1939E"},
    {"tag", "990055", "D1939E"},           {"boolean", "990055", "D1939E"},
    {"number", "990055", "D1939E"},        {"constant", "990055", "D1939E"},
    {"symbol", "990055", "D1939E"},        {"deleted", "990055", "FF0000"},
    {"deleted-sign", "990055", "FF0000"},  {"selector", "669900", "BCE051"},
    {"attr-name", "669900", "BCE051"},     {"string", "669900", "BCE051"},
    {"builtin", "669900", "BCE051"},       {"inserted", "669900", "BCE051"},
    {"inserted-sign", "669900", "BCE051"}, {"operator", "9A6E3A", "F4B73D"},
    {"entity", "9A6E3A", "F4B73D"},        {"url", "9A6E3A", "F4B73D"},
    {"variable", "EE9900", "F4B73D"},      {"unchanged", "000000", "000000"},
    {"atrule", "0077AA", "D1939E"},        {"attr-value", "0077AA", "D1939E"},
    {"keyword", "0077AA", "D1939E"},       {"function", "DD4A68", "DD4A68"},
    {"class-name", "DD4A68", "DD4A68"},    {"regex", "EE9900", "EE9900"},
    {"important", "EE9900", "EE9900"},
};

constexpr std::string_view kNormalDefault = "000000";
constexpr std::string_view kDarkDefault = "E6E6E6";
constexpr std::string_view kNormalLine = "CCCCCC";
constexpr std::string_view kDarkLine = "808080";
constexpr double kCodeBlockLinePx = 14;

const PaletteRow* FindRow(std::string_view name) {
  for (const PaletteRow& row : kPalettes) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::string QueryNormaColor(std::string_view name) {
  const PaletteRow* row = FindRow(name);
  return std::string(row ? row->normal : kNormalDefault);
}

std::string QueryDarkColor(std::string_view name) {
  const PaletteRow* row = FindRow(name);
  return std::string(row ? row->dark : kDarkDefault);
}

std::string QueryPatternTypeColor(std::string_view name, ColorType color) {
  return color == ColorType::kNormal ? QueryNormaColor(name) : QueryDarkColor(name);
}

std::shared_ptr<model::CTRPrWml> QueryCodeBlockLineProperty(ColorType color) {
  auto properties = std::make_shared<model::CTRPrWml>();
  // A known unit: the conversion cannot fail.
  const double size = *model::unit::ToTwips(kCodeBlockLinePx, "px");
  properties->mutable_sz()->mutable_val()->set_value(size);
  properties->mutable_sz_cs()->mutable_val()->set_value(size);
  properties->mutable_color()->mutable_val()->set_value(
      std::string(color == ColorType::kNormal ? kNormalLine : kDarkLine));
  return properties;
}

}  // namespace brevane::docs::core
