/*
 * Runs JudgeAssetHead over a table of content types, locations and first bytes, and compares what
 * it reports with the expected kind and format. Emf and Eot build the two heads whose signatures
 * stand too deep in the file for a short literal.
 */
#include "collab/ooxml/io/base/asset_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace brevane::docs::ooxml {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The signature has to start at offset 40, where IsEmf looks for it. With its 4 bytes the head is
// 44 long, which is exactly kAssetHeadSize.
std::string Emf() {
  std::string head("\x01\0\0\0"sv);
  head.resize(40, '\0');
  return head + " EMF";
}

// The first 36 bytes of an Embedded OpenType font of `version`.
std::string Eot(std::string_view version) {
  // The sv suffix keeps the zero bytes. As a plain C string the literal would end after 3 bytes,
  // and the version would land at offset 3 rather than at 8, where it is looked for.
  std::string head("\x94\x7a\x02\0\xca\x79\x02\0"sv);
  head += version;
  // Filler up to offset 34, where the magic number must stand; the bytes between version and magic
  // number are not judged.
  head.resize(34, '\x02');
  return head + "LP";
}

TEST(AssetFormatsTest, TellsAFileThatIsNoneOfItsFormat) {
  struct Case {
    std::string_view content_type;
    std::string_view location;
    // Owns its bytes, because Emf and Eot return temporaries that a view would outlive.
    std::string head;
    std::string_view what;  // Empty for a file that is not told as damaged.
    std::string_view format;
  };
  // Heads with zero bytes need the s suffix: without it "RIFF\0\0\0\0WAVE" would shrink to "RIFF",
  // and the check at offset 8 would fail. A head shorter than its signature, down to an empty one,
  // counts as damaged: "\x89PNG" has 4 of the 8 bytes that a PNG needs. In the last case the dot
  // of "/word/media.png/image" belongs to a directory, so the name has no extension and nothing is
  // judged.
  const Case cases[] = {
      {"image/png", "/word/media/image1.png", "\x89PNG\r\n\x1a\n...", "", ""},
      {"image/png", "/word/media/image1.png", "\x89PNG", "picture", "PNG image"},
      {"image/png", "/word/media/image1.png", "", "picture", "PNG image"},
      // The content type decides; the extension where it names no format.
      {"image/jpeg", "/ppt/media/image1.png", "\xFF\xD8\xFF\xE0", "", ""},
      {"application/octet-stream", "/ppt/media/image1.PNG", "GIF89a", "picture", "PNG image"},
      {"image/gif", "/xl/media/a.gif", "GIF87a", "", ""},
      {"image/x-emf", "/word/media/image2.emf", Emf(), "", ""},
      {"image/x-emf", "/word/media/image2.emf", "\x01\0\0\0 no EMF"s, "picture", "EMF picture"},
      {"image/x-wmf", "/word/media/image3.wmf", "\xD7\xCD\xC6\x9A", "", ""},
      {"audio/wav", "/ppt/media/media1.wav", "RIFF\0\0\0\0WAVE"s, "", ""},
      {"audio/wav", "/ppt/media/media1.wav", "RIFF\0\0\0\0AVI "s, "medium", "WAV sound"},
      {"audio/mpeg", "/ppt/media/media1.mp3", "\xFF\xFB\x90", "", ""},
      {"video/mp4", "/ppt/media/media2.mp4",
       "\0\0\0\x18"
       "ftypmp42"s,
       "", ""},
      {"video/mp4", "/ppt/media/media2.mp4", "not a medium", "medium", "MPEG-4 medium"},
      {"video/x-ms-wmv", "/ppt/media/media3.wmv", "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6", "", ""},
      {"", "/ppt/media/media3.wma", "RIFF\0\0\0\0WAVE"s, "medium", "Windows Media medium"},
      {"video/avi", "/ppt/media/media4.avi", "RIFF\0\0\0\0AVI "s, "", ""},
      {"video/avi", "/ppt/media/media4.avi", "RIFF\0\0\0\0WAVE"s, "medium", "AVI video"},
      {"audio/midi", "/ppt/media/media5.mid", "MThd\0\0\0\x06"s, "", ""},
      {"audio/midi", "/ppt/media/media5.rmi", "RIFF\0\0\0\0RMID"s, "", ""},
      {"audio/midi", "/ppt/media/media5.mid", "ID3", "medium", "MIDI sound"},
      {"audio/x-aiff", "/ppt/media/media6.aif", "FORM\0\0\0\0AIFC"s, "", ""},
      {"audio/x-aiff", "/ppt/media/media6.aif", "FORM\0\0\0\0WAVE"s, "medium", "AIFF sound"},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       "/word/embeddings/Book1.xlsx", "PK\x03\x04", "", ""},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       "/word/embeddings/Book1.xlsx", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "embedded file",
       "Office Open XML package"},
      {"application/vnd.openxmlformats-officedocument.oleObject", "/word/embeddings/ole1.bin",
       "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "", ""},
      {"application/vnd.openxmlformats-officedocument.oleObject", "/word/embeddings/ole1.bin", "",
       "embedded file", "compound file"},
      // A deck's font: Embedded OpenType (its version, then its magic number at 34), or the
      // font file itself.
      {"application/x-fontdata", "/ppt/fonts/font1.fntdata", Eot("\x02\0\x02\0"sv), "", ""},
      {"application/x-fontdata", "/ppt/fonts/font1.fntdata", Eot("\x03\0\x02\0"sv), "font", "font"},
      {"application/x-fontdata", "/ppt/fonts/font2.fntdata", "\0\x01\0\0\0\x0F"s, "", ""},
      {"", "/ppt/fonts/font3.fntdata", "OTTO", "", ""},
      {"font/collection", "/ppt/fonts/font4.ttc", "ttcf", "", ""},
      {"", "/fonts/a.woff2", "wOF2", "", ""},
      {"application/x-fontdata", "/ppt/fonts/font5.fntdata", "<html>", "font", "font"},
      {"application/x-fontdata", "/ppt/fonts/font5.fntdata", "", "font", "font"},
      // Nothing is known of a word document's embedded font's bytes, which are obfuscated, of
      // printer settings, nor of a name without an extension.
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings",
       "/xl/printerSettings/printerSettings1.bin", "a DEVMODE", "", ""},
      {"application/vnd.openxmlformats-officedocument.obfuscatedFont", "/word/fonts/font1.odttf",
       "anything", "", ""},
      {"", "/word/media/image", "anything", "", ""},
      {"", "/word/media.png/image", "anything", "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<DamagedAsset> damaged = JudgeAssetHead(c.content_type, c.location, c.head);
    // Checked for each case, so a sound head that is reported fails here just as a damaged one
    // that is missed.
    EXPECT_EQ(damaged.has_value(), !c.what.empty()) << c.location << " " << c.head;
    // EXPECT_EQ does not end the test on a mismatch, so `damaged` may still be empty here and must
    // not be read unchecked.
    if (damaged && !c.what.empty()) {
      EXPECT_EQ(damaged->what, c.what) << c.location;
      EXPECT_EQ(damaged->format, c.format) << c.location;
      // Only a font that is none is left out; the rest are passed on as they stand.
      EXPECT_EQ(damaged->left_out, c.what == "font") << c.location;
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml
