// Font names. The models may hold a list of alternatives, as CSS does; a file names one font.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

namespace exporter {
class PartContext;
}  // namespace exporter

struct RecommendedFont {
  std::string_view name;
  StringSet stands_for;
};

// The names of Chinese fonts, each with the names that it stands for. The first row that names a
// font wins.
std::span<const RecommendedFont> GetRecommendedFontsTable();

// The one font of `fonts`, a list separated by commas whose names may be in double quotes: of two
// or more, the first that the export's metadata holds (a font that will be embedded), else the
// recommended name of the first that the table knows, else the first. A single name is returned
// trimmed, and a text without any name as it is.
std::string GetRecommendedFont(const std::shared_ptr<exporter::PartContext>& part,
                               const std::string& fonts);

}  // namespace brevane::docs::ooxml
