/*
 * Turns the pixel size stated in an embedded picture's bytes into EMU and derives a side that the
 * page leaves unset, passing each computed side through Held.
 */
#include "collab/ooxml/io/html/document/picture_extent.h"

#include <optional>
#include <string_view>

#include "bedrock/limits/limits.h"
#include "collab/core/base/datapicture/data_picture.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The longest side that a picture takes, so that a huge header cannot overflow what follows.
constexpr int64_t kLongestSide = limits::kMaxHtmlLengthTwips * 635;

// The comparison comes before the cast because converting a double too large for int64_t is
// undefined; a NaN fails it too and gives kLongestSide.
int64_t Held(double emu) {
  return emu < static_cast<double>(kLongestSide) ? static_cast<int64_t>(emu) : kLongestSide;
}

}  // namespace

std::optional<PictureExtent> NaturalPictureExtent(std::string_view address) {
  if (!core::datapicture::IsDataUri(address)) return std::nullopt;
  const std::optional<core::datapicture::DataPicture> picture =
      core::datapicture::DecodeDataPicture(address);
  if (!picture) return std::nullopt;
  const std::optional<core::datapicture::PixelSize> size =
      core::datapicture::NaturalPixelSize(picture->bytes);
  if (!size) return std::nullopt;
  return PictureExtent{Held(static_cast<double>(size->width) * kEmuPerPixel),
                       Held(static_cast<double>(size->height) * kEmuPerPixel)};
}

PictureExtent FitNaturalExtent(PictureExtent natural, int64_t cx, int64_t cy) {
  // Sides that the page sets are returned as given, without Held.
  if (cx > 0 && cy > 0) return {cx, cy};
  // The product is taken in double, so it cannot overflow int64_t: a 16 by 8 pixel picture (152400
  // by 76200) with cx 304800 gets cy 304800 * 76200 / 152400 = 152400.
  if (cx > 0) return {cx, Held(static_cast<double>(cx) * natural.cy / natural.cx)};
  if (cy > 0) return {Held(static_cast<double>(cy) * natural.cx / natural.cy), cy};
  return natural;
}

}  // namespace brevane::docs::ooxml::importer::doc
