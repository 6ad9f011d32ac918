#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml::importer {

// Hands out ids that are unique in a document: "000001", "000002", ... in hexadecimal. Parts and
// elements get theirs when first asked for and keep them, so a reference may precede a definition.
class GlobalIDResolver {
 public:
  const std::string& PartGlobalID(std::string_view location);
  const std::string& ElementGlobalID(std::string_view location, std::string_view key);

  // The next id.
  std::string GenerateIoUniqueId();

 private:
  const std::string& IdOf(StringMap<std::string>& ids, std::string_view key);

  StringMap<std::string> part_ids_;
  StringMap<StringMap<std::string>> element_ids_;
  int64_t counter_ = 0;
};

}  // namespace brevane::docs::ooxml::importer
