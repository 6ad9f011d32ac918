/*
 * Writes and reads the size suffix of resized image copies, and picks the first held copy that is
 * large enough. The lookup cuts the suffix out of each name, parses it and compares the result
 * with the wanted size; a name that does not parse is passed over, not reported.
 */
#include "collab/core/base/resource/resource_info.h"

#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/split.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core {

std::string GetResourceIdSuffixWithInfo(const ResourceInfo& info) {
  if (!info.image_info || info.image_info->kind != ImageInfo::kKindWithDimensions) return {};
  return Format("-{}x{}", info.image_info->width, info.image_info->height);
}

std::string MakeResourceIdWithInfo(std::string_view id, const ResourceInfo& info) {
  return std::string(id) + GetResourceIdSuffixWithInfo(info);
}

std::string GetImageInfoSuffix(std::string_view name) {
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos) return {};
  // For a-b-120x80.png this leaves 120x80.png, and the cut at the last dot leaves 120x80. Without
  // a dot, rfind gives npos and substr keeps everything.
  name.remove_prefix(dash + 1);
  return std::string(name.substr(0, name.rfind('.')));
}

ErrorOr<ImageInfo> MakeImageInfoBySuffix(std::string_view suffix) {
  const std::vector<std::string_view> pieces = BasicStrSplit(suffix, "x");
  if (pieces.size() != 2) return InvalidArgumentError();
  ImageInfo info{.kind = ImageInfo::kKindWithDimensions, .subtype = ImageInfo::kSubtypeFromSuffix};
  ASSIGN_OR_RETURN(info.width, lexconv::FromBasicString<int64_t>(pieces[0]));
  ASSIGN_OR_RETURN(info.height, lexconv::FromBasicString<int64_t>(pieces[1]));
  return info;
}

bool CompareImageInfoBySuffix(const ImageInfo& wanted, std::string_view suffix) {
  const ErrorOr<ImageInfo> held = MakeImageInfoBySuffix(suffix);
  // A parsed suffix has kKindWithDimensions, so a wanted image of another kind matches nothing.
  return held.ok() && held->kind == wanted.kind && held->width >= wanted.width &&
         held->height >= wanted.height;
}

std::string FindResourceCacheWithInfo(const ResourceInfo& info,
                                      std::span<const std::string> names) {
  if (!info.image_info) return {};
  for (const std::string& name : names) {
    if (CompareImageInfoBySuffix(*info.image_info, GetImageInfoSuffix(name))) return name;
  }
  return {};
}

}  // namespace brevane::docs::core
