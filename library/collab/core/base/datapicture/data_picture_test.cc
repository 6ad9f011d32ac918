#include "collab/core/base/datapicture/data_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::core::datapicture {
namespace {

using namespace std::string_view_literals;

// The first bytes of a picture of each kind, as its format lays out its header.
constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x2c\0\0\0\x20\x08\x02"sv;
constexpr std::string_view kGif = "GIF89a\x10\x00\x08\x00"sv;
constexpr std::string_view kJpeg =
    "\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08\x00\x30\x00\x40\x03"sv;
constexpr std::string_view kBmp =
    "BM\0\0\0\0\0\0\0\0\0\0\0\0(\0\0\0\x05\0\0\0\xfd\xff\xff\xff"sv;  // Top to bottom.
constexpr std::string_view kWebp = "RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\x09\0\0\x13\0\0"sv;

TEST(DataPictureTest, ReadsTheSizeThatEachFormatStates) {
  struct Case {
    std::string_view bytes;
    int64_t width;
    int64_t height;
  };
  const Case kCases[] = {
      {kPng, 300, 32}, {kGif, 16, 8}, {kJpeg, 64, 48}, {kBmp, 5, 3}, {kWebp, 10, 20},
  };
  for (const Case& c : kCases) {
    const std::optional<PixelSize> size = NaturalPixelSize(c.bytes);
    ASSERT_TRUE(size.has_value()) << c.bytes.substr(0, 4);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  for (std::string_view bytes : {""sv, "GIF89a\x10"sv, kPng.substr(0, 20), "\xff\xd8\xff\xc0"sv,
                                 "GIF89a\0\0\x08\0"sv, "text"sv}) {
    EXPECT_FALSE(NaturalPixelSize(bytes).has_value());
  }
}

TEST(DataPictureTest, DecodesPicturesOfDataUris) {
  const std::optional<DataPicture> base64 = DecodeDataPicture(" DATA:Image/PNG;base64,iVBO%52w0K");
  ASSERT_TRUE(base64.has_value());
  EXPECT_EQ(base64->media_type, "image/png");
  EXPECT_EQ(base64->bytes, "\x89PNG\r\n");
  // Browsers skip the blanks and line breaks of a long attribute's base64, and so does the import.
  const std::optional<DataPicture> wrapped =
      DecodeDataPicture("data:image/png;name=a.png;base64,iVBO\n  Rw%0A0K");
  ASSERT_TRUE(wrapped.has_value());
  EXPECT_EQ(wrapped->bytes, "\x89PNG\r\n");
  const std::optional<DataPicture> plain =
      DecodeDataPicture("data:image/svg+xml;charset=utf-8,%3Csvg%3E%3C/svg%3E");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->bytes, "<svg></svg>");
  EXPECT_EQ(PictureExtension(plain->media_type), "svg");
  for (std::string_view uri :
       {"data:text/html;base64,PGI+", "data:image/png;base64,", "data:,x",
        "data:image/png;base64,***", "https://a.b/c.png", "data:image/png"}) {
    EXPECT_FALSE(DecodeDataPicture(uri).has_value()) << uri;
  }
}

}  // namespace
}  // namespace brevane::docs::core::datapicture
