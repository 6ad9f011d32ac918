// The size suffix, as in photo-120x80.png, that tells resized copies of an image apart.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core {

// The dimensions that a picture is wanted in, or is held in.
struct ImageInfo {
  static constexpr int32_t kKindWithDimensions = 1;  // The only kind that has a suffix.
  static constexpr int32_t kSubtypeFromSuffix = 2;

  int32_t kind = 0;
  int32_t subtype = 0;  // Never compared.
  int64_t height = 0;
  int64_t width = 0;
};

// What a caller may attach to a request for a resource.
struct ResourceInfo {
  std::optional<ImageInfo> image_info;
};

// "-WIDTHxHEIGHT", or empty without dimensions.
std::string GetResourceIdSuffixWithInfo(const ResourceInfo& info);
std::string MakeResourceIdWithInfo(std::string_view id, const ResourceInfo& info);

// The text after the last "-" of `name`, up to the last "." that follows. Empty without a "-".
std::string GetImageInfoSuffix(std::string_view name);

// Reads "WIDTHxHEIGHT". Anything else fails with InvalidArgumentError.
ErrorOr<ImageInfo> MakeImageInfoBySuffix(std::string_view suffix);

// Whether `suffix` names an image of the wanted kind that is at least as wide and as high.
bool CompareImageInfoBySuffix(const ImageInfo& wanted, std::string_view suffix);

// The first of `names` whose suffix satisfies `info`, or empty.
std::string FindResourceCacheWithInfo(const ResourceInfo& info, std::span<const std::string> names);

}  // namespace brevane::docs::core
