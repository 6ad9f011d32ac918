// The size at which both HTML roads show a picture whose own bytes they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs::ooxml::importer::doc {

// One CSS pixel, in EMU: a picture shows each of its pixels as one.
inline constexpr int64_t kEmuPerPixel = 9525;

struct PictureExtent {
  int64_t cx = 0;  // EMU
  int64_t cy = 0;
};

// The natural size of the picture at `address` where the page holds its bytes (a data URI of a
// PNG, GIF, JPEG, BMP or WebP picture); nothing for any other address, whose bytes are not read.
std::optional<PictureExtent> NaturalPictureExtent(std::string_view address);

// The extent of a picture of natural size `natural` of which the page sets the sides that are not
// 0: a side left unset follows the other in the picture's proportions, and both unset are the
// natural size.
PictureExtent FitNaturalExtent(PictureExtent natural, int64_t cx, int64_t cy);

}  // namespace brevane::docs::ooxml::importer::doc
