// What the first bytes of a picture, a medium, a font or an embedded file of a package tell of it:
// each of the formats known here starts with a signature of its own, so that a file of another
// format, or of none, is told cheaply as damaged: by the import before it passes the file on as it
// stands (or leaves it out, see DamagedAsset::left_out), and by the export before it writes a file
// that the caller gives. An SVG picture, whose content type is one of XML, is no asset.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brevane::docs::ooxml {

// The bytes of a file that JudgeAssetHead needs at most.
inline constexpr size_t kAssetHeadSize = 44;

// What a damaged asset is and the format that it should have been of, as "picture" and "PNG
// image".
struct DamagedAsset {
  std::string_view what;
  std::string_view format;
  // Whether the import leaves it out rather than pass it on as it stands: a font that is none can
  // only make a reader refuse the document or repair it, where a picture shows as a frame.
  bool left_out = false;
};

// Judges the first bytes `head` (kAssetHeadSize of them, or all of a shorter file) of the part at
// `location` by its content type, or by its extension where the content type names no format
// known here: the format that it fails, or nothing for a file of its format and for a format
// that nothing is known of, as a word document's embedded font's, which is obfuscated.
std::optional<DamagedAsset> JudgeAssetHead(std::string_view content_type, std::string_view location,
                                           std::string_view head);

}  // namespace brevane::docs::ooxml
