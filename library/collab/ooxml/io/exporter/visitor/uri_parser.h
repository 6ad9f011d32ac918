#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter {

// Splits a link as people type it, where a host name may stand without a scheme. Accepts any text.
struct UriParser {
  static constexpr std::string_view kDriveSchema = "drive";
  static constexpr std::string_view kFileSchema = "file";

  explicit UriParser(std::string_view uri);

  // The link put together again, with "http://" before a bare host.
  std::string GetAdjustUrl() const;

  std::string scheme;     // In lower case.
  std::string authority;  // With its leading slashes.
  std::string path;       // Holds a "#" that comes before the first "?".
  std::string query;
  std::string fragment;
};

}  // namespace brevane::docs::ooxml::exporter
