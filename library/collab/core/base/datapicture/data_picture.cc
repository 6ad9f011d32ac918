/*
 * Decodes "data:" URIs that hold a picture, and reads a picture's pixel size from its leading
 * bytes. Decoding checks the scheme, cuts the URI at the first comma, looks the media type up in a
 * table and undoes the payload's encoding. The size reader goes by the signature in the bytes and
 * not by a media type, and it never decodes pixels. Failures of either kind come back as an empty
 * optional.
 */
#include "collab/core/base/datapicture/data_picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/crypt/encoding.h"
#include "collab/core/base/network/url/percent_encoding.h"

namespace brevane::docs::core::datapicture {
namespace {

struct PictureType {
  std::string_view media_type;
  std::string_view extension;
};

// Compared exactly, so the entries have to be lower case, as the decoder lowers the header first.
// A type that is not listed cannot be decoded at all.
constexpr std::array<PictureType, 11> kPictureTypes = {{
    {"image/png", "png"},
    {"image/apng", "png"},
    {"image/jpeg", "jpg"},
    {"image/jpg", "jpg"},
    {"image/pjpeg", "jpg"},
    {"image/gif", "gif"},
    {"image/bmp", "bmp"},
    {"image/tiff", "tiff"},
    {"image/webp", "webp"},
    {"image/svg+xml", "svg"},
    {"image/x-icon", "ico"},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = Lower(c);
  return lowered;
}

// The cast keeps bytes from 0x80 up, such as those of UTF-8 text, from counting as negative and
// being trimmed. Control characters go along with the spaces.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Without the cast a byte such as 0xFF could be sign-extended and spoil the sums below. None of
// these readers checks the length, so callers must do it first.
uint32_t Byte(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }
uint32_t BigEndian16(std::string_view b, size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
uint32_t BigEndian32(std::string_view b, size_t at) {
  return BigEndian16(b, at) << 16 | BigEndian16(b, at + 2);
}
uint32_t LittleEndian16(std::string_view b, size_t at) {
  return Byte(b, at) | Byte(b, at + 1) << 8;
}
uint32_t LittleEndian32(std::string_view b, size_t at) {
  return LittleEndian16(b, at) | LittleEndian16(b, at + 2) << 16;
}

std::optional<PixelSize> Sized(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  return PixelSize{width, height};
}

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) of a JPEG, found by walking its markers.
std::optional<PixelSize> JpegSize(std::string_view b) {
  // Starts after the two bytes FF D8 that NaturalPixelSize() has already checked.
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (Byte(b, at) != 0xFF) return std::nullopt;
    const uint32_t marker = Byte(b, at + 1);
    if (marker == 0xFF) {  // Fill bytes before a marker.
      ++at;
      continue;
    }
    // These markers stand alone, with no length after them.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const uint32_t length = BigEndian16(b, at + 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return std::nullopt;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // After the marker and the length comes one byte of precision, then the height at +5 and the
      // width at +7, hence the nine bytes asked for above.
      return Sized(BigEndian16(b, at + 7), BigEndian16(b, at + 5));
    }
    // Two bytes for the marker, plus the length: a segment at 2 with length 16 leads to 20.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PixelSize> WebpSize(std::string_view b) {
  // The furthest read is the VP8X height in bytes 27 to 29.
  if (b.size() < 30) return std::nullopt;
  const std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8 ") {
    // The low 14 bits are the side; the upper two hold a scaling hint.
    return Sized(LittleEndian16(b, 26) & 0x3FFF, LittleEndian16(b, 28) & 0x3FFF);
  }
  if (chunk == "VP8L") {
    // Two 14-bit fields, each holding the side less one: 99 in the low field is a width of 100.
    const uint32_t bits = LittleEndian32(b, 21);
    return Sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (chunk == "VP8X") {
    const auto side = [&](size_t at) {
      return static_cast<int64_t>(Byte(b, at) | Byte(b, at + 1) << 8 | Byte(b, at + 2) << 16) + 1;
    };
    return Sized(side(24), side(27));
  }
  return std::nullopt;
}

}  // namespace

bool IsDataUri(std::string_view uri) { return Lowered(Trimmed(uri).substr(0, 5)) == "data:"; }

std::optional<DataPicture> DecodeDataPicture(std::string_view uri) {
  uri = Trimmed(uri);
  if (!IsDataUri(uri)) return std::nullopt;
  const size_t comma = uri.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // The first five characters are "data:", so the comma is at 5 or later and the subtraction
  // cannot wrap.
  const std::string header = Lowered(uri.substr(5, comma - 5));
  const std::string_view payload = uri.substr(comma + 1);
  const size_t semicolon = header.find(';');
  // Without a semicolon the whole header is the type. An empty type is not in the table, so
  // "data:,x" is refused.
  DataPicture picture{.media_type = std::string(Trimmed(header.substr(0, semicolon)))};
  if (PictureExtension(picture.media_type).empty()) return std::nullopt;
  // The last parameter says the encoding: ";base64" right before the comma.
  const bool base64 = header.ends_with(";base64");
  // Percent signs are undone first, as the "+", "/" and "=" of Base64 may be written as "%2B" and
  // the like.
  picture.bytes = base64 ? crypt::Base64Decode(network::PercentDecode(payload))
                         : network::PercentDecode(payload);
  if (picture.bytes.empty()) return std::nullopt;
  return picture;
}

std::string_view PictureExtension(std::string_view media_type) {
  for (const PictureType& type : kPictureTypes) {
    if (type.media_type == media_type) return type.extension;
  }
  return {};
}

std::optional<PixelSize> NaturalPixelSize(std::string_view b) {
  // The first chunk's name is at 12, after the 8-byte signature and a 4-byte length; the width and
  // height follow it.
  if (b.size() >= 24 && b.starts_with("\x89PNG\r\n\x1a\n") && b.substr(12, 4) == "IHDR") {
    return Sized(BigEndian32(b, 16), BigEndian32(b, 20));
  }
  if (b.size() >= 10 && (b.starts_with("GIF87a") || b.starts_with("GIF89a"))) {
    return Sized(LittleEndian16(b, 6), LittleEndian16(b, 8));
  }
  if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) return JpegSize(b);
  if (b.size() >= 26 && b.starts_with("BM")) {
    // A height below 0 is a picture stored top to bottom.
    const auto height = static_cast<int32_t>(LittleEndian32(b, 22));
    // The height is widened before it is negated, as the lowest int32_t has no positive
    // counterpart. A negative width is left to Sized() to refuse.
    return Sized(static_cast<int32_t>(LittleEndian32(b, 18)),
                 height < 0 ? -int64_t{height} : height);
  }
  if (b.size() >= 16 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return WebpSize(b);
  return std::nullopt;
}

}  // namespace brevane::docs::core::datapicture
