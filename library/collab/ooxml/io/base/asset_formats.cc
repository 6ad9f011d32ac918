#include "collab/ooxml/io/base/asset_formats.h"

#include <initializer_list>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::ooxml {
namespace {

bool At(std::string_view head, size_t offset, std::string_view bytes) {
  return head.size() >= offset + bytes.size() && head.substr(offset, bytes.size()) == bytes;
}

bool IsPng(std::string_view head) { return At(head, 0, "\x89PNG\r\n\x1a\n"); }
bool IsJpeg(std::string_view head) { return At(head, 0, "\xFF\xD8\xFF"); }
bool IsGif(std::string_view head) { return At(head, 0, "GIF87a") || At(head, 0, "GIF89a"); }
bool IsBmp(std::string_view head) { return At(head, 0, "BM"); }
bool IsTiff(std::string_view head) {
  return At(head, 0, std::string_view("II*\0", 4)) || At(head, 0, std::string_view("MM\0*", 4));
}
// The signature of an enhanced metafile stands in its header record, after the bounds.
bool IsEmf(std::string_view head) {
  return At(head, 0, std::string_view("\x01\0\0\0", 4)) && At(head, 40, " EMF");
}
// Placeable, or a plain header in memory or on disk.
bool IsWmf(std::string_view head) {
  return At(head, 0, "\xD7\xCD\xC6\x9A") || At(head, 0, std::string_view("\x01\0\x09\0", 4)) ||
         At(head, 0, std::string_view("\x02\0\x09\0", 4));
}
bool IsJpegXr(std::string_view head) { return At(head, 0, "II\xBC"); }
bool IsWave(std::string_view head) { return At(head, 0, "RIFF") && At(head, 8, "WAVE"); }
// With its tags, or a frame's sync bits first.
bool IsMpegAudio(std::string_view head) {
  return At(head, 0, "ID3") || (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
                                (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0);
}
bool IsIsoMedia(std::string_view head) { return At(head, 4, "ftyp"); }
// The header object's GUID that every Windows Media file starts with.
bool IsAsf(std::string_view head) { return At(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"); }
bool IsAvi(std::string_view head) { return At(head, 0, "RIFF") && At(head, 8, "AVI "); }
// A standard file, or one wrapped in RIFF.
bool IsMidi(std::string_view head) {
  return At(head, 0, "MThd") || (At(head, 0, "RIFF") && At(head, 8, "RMID"));
}
bool IsAiff(std::string_view head) {
  return At(head, 0, "FORM") && (At(head, 8, "AIFF") || At(head, 8, "AIFC"));
}
// A local file header, or the end of the directory of an empty archive.
bool IsZip(std::string_view head) { return At(head, 0, "PK\x03\x04") || At(head, 0, "PK\x05\x06"); }
bool IsCompoundFile(std::string_view head) {
  return At(head, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}
// A deck embeds its fonts as Embedded OpenType, whose header holds its version and, after the
// classification of the face, a magic number; some producers embed the font file itself: TrueType
// or OpenType (of either outlines), a collection of them, or WOFF.
bool IsEmbeddedOpenType(std::string_view head) {
  const bool version = At(head, 8, std::string_view("\0\0\x01\0", 4)) ||
                       At(head, 8, std::string_view("\x01\0\x02\0", 4)) ||
                       At(head, 8, std::string_view("\x02\0\x02\0", 4));
  return version && At(head, 34, "LP");
}
bool IsFont(std::string_view head) {
  return IsEmbeddedOpenType(head) || At(head, 0, std::string_view("\0\x01\0\0", 4)) ||
         At(head, 0, "true") || At(head, 0, "OTTO") || At(head, 0, "ttcf") || At(head, 0, "wOFF") ||
         At(head, 0, "wOF2");
}

struct Format {
  std::string_view what;
  std::string_view name;
  bool (*holds)(std::string_view head);
  std::initializer_list<std::string_view> content_types;
  std::initializer_list<std::string_view> extensions;
  bool left_out = false;  // See DamagedAsset.
};

constexpr std::string_view kPicture = "picture";
constexpr std::string_view kMedium = "medium";
constexpr std::string_view kEmbedded = "embedded file";
constexpr std::string_view kFont = "font";

const Format kFormats[] = {
    {kPicture, "PNG image", IsPng, {"image/png"}, {"png"}},
    {kPicture, "JPEG image", IsJpeg, {"image/jpeg", "image/jpg"}, {"jpg", "jpeg", "jpe"}},
    {kPicture, "GIF image", IsGif, {"image/gif"}, {"gif"}},
    {kPicture, "BMP image", IsBmp, {"image/bmp"}, {"bmp"}},
    {kPicture, "TIFF image", IsTiff, {"image/tiff"}, {"tif", "tiff"}},
    {kPicture, "EMF picture", IsEmf, {"image/x-emf", "image/emf"}, {"emf"}},
    {kPicture, "WMF picture", IsWmf, {"image/x-wmf", "image/wmf"}, {"wmf"}},
    {kPicture, "HD photo", IsJpegXr, {"image/vnd.ms-photo"}, {"wdp", "hdp", "jxr"}},
    {kMedium, "WAV sound", IsWave, {"audio/wav", "audio/x-wav"}, {"wav"}},
    {kMedium, "MPEG sound", IsMpegAudio, {"audio/mpeg", "audio/mp3"}, {"mp3"}},
    {kMedium, "MPEG-4 medium", IsIsoMedia, {"video/mp4", "audio/mp4"}, {"mp4", "m4a", "m4v"}},
    {kMedium,
     "Windows Media medium",
     IsAsf,
     {"video/x-ms-wmv", "audio/x-ms-wma", "video/x-ms-asf"},
     {"wmv", "wma", "asf"}},
    {kMedium, "AVI video", IsAvi, {"video/avi", "video/x-msvideo", "video/msvideo"}, {"avi"}},
    {kMedium,
     "MIDI sound",
     IsMidi,
     {"audio/midi", "audio/mid", "audio/x-midi"},
     {"mid", "midi", "rmi"}},
    {kMedium, "AIFF sound", IsAiff, {"audio/aiff", "audio/x-aiff"}, {"aif", "aiff", "aifc"}},
    {kEmbedded,
     "Office Open XML package",
     IsZip,
     {"application/vnd.openxmlformats-officedocument.package",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
     {"xlsx", "xlsm", "xlsb", "docx", "docm", "pptx", "pptm", "zip"}},
    {kEmbedded,
     "compound file",
     IsCompoundFile,
     {"application/vnd.openxmlformats-officedocument.oleObject", "application/vnd.ms-excel",
      "application/msword", "application/vnd.ms-powerpoint"},
     // Not by ".bin", which printer settings and toolbars are named with as well.
     {"xls", "doc", "ppt"}},
    // Not a word document's obfuscated fonts (".odttf"), whose first bytes tell nothing.
    {kFont,
     "font",
     IsFont,
     {"application/x-fontdata", "application/x-font-ttf", "application/vnd.ms-fontobject",
      "application/font-woff", "font/ttf", "font/otf", "font/sfnt", "font/collection", "font/woff",
      "font/woff2"},
     {"fntdata", "ttf", "otf", "ttc", "eot", "woff", "woff2"},
     /*left_out=*/true},
};

// Content types and extensions alike are compared without regard to case.
const Format* FindFormat(std::string_view content_type, std::string_view location) {
  for (const Format& format : kFormats) {
    for (const std::string_view known : format.content_types) {
      if (EqualsIgnoreCase(content_type, known)) return &format;
    }
  }
  const size_t dot = location.rfind('.');
  if (dot == std::string_view::npos || location.find('/', dot) != std::string_view::npos) {
    return nullptr;
  }
  const std::string_view extension = location.substr(dot + 1);
  for (const Format& format : kFormats) {
    for (const std::string_view known : format.extensions) {
      if (EqualsIgnoreCase(extension, known)) return &format;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<DamagedAsset> JudgeAssetHead(std::string_view content_type, std::string_view location,
                                           std::string_view head) {
  const Format* format = FindFormat(content_type, location);
  if (format == nullptr || format->holds(head)) return std::nullopt;
  return DamagedAsset{.what = format->what, .format = format->name, .left_out = format->left_out};
}

}  // namespace brevane::docs::ooxml
