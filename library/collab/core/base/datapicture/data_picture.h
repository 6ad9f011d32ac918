// Pictures that a page holds itself, in "data:" URIs (RFC 2397), and the size that a picture's own
// bytes state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::core::datapicture {

struct DataPicture {
  std::string media_type;  // Lower case, without parameters: "image/png".
  std::string bytes;
};

// Whether `uri` is a "data:" URI, in any case, after leading blanks.
bool IsDataUri(std::string_view uri);

// The picture that the data URI `uri` holds: its base64 or percent-encoded bytes, decoded. Nothing
// for another URI, a media type that PictureExtension does not know, no bytes, or base64 that does
// not decode.
std::optional<DataPicture> DecodeDataPicture(std::string_view uri);

// The file extension of a picture of `media_type` ("png" for "image/png"); empty for a type that is
// no picture that a document can show.
std::string_view PictureExtension(std::string_view media_type);

struct PixelSize {
  int64_t width = 0;
  int64_t height = 0;
};

// The width and height in pixels that the header of a PNG, GIF, JPEG, BMP or WebP picture states;
// nothing for other bytes, a header cut short, or a side of 0.
std::optional<PixelSize> NaturalPixelSize(std::string_view bytes);

}  // namespace brevane::docs::core::datapicture
