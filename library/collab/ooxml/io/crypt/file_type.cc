#include "collab/ooxml/io/crypt/file_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"
#include "collab/ooxml/package/package.h"

namespace brevane::docs::ooxml::crypt {
namespace {

constexpr int64_t kSniffSize = 4096;
constexpr size_t kHtmlWalk = 100;
constexpr size_t kHtmlMinimum = 8;

constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kJpgSignature = "\xFF\xD8\xFF\xE0";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view kRtfSignature = "{\\rtf1";
constexpr std::string_view kContentTypesXml = "/[Content_Types].xml";
constexpr std::string_view kMHtmlFlag1 = "Content-Type: multipart/related";
constexpr std::string_view kMHtmlFlag2 = "Content-Type: text/html";
constexpr std::array<std::string_view, 4> kHtmlTags = {"<html", "<head", "<body", "<table"};

IOFileType FileTypeOf(MainPartKind kind) {
  switch (kind) {
    case MainPartKind::kWord:
      return kDocx;
    case MainPartKind::kSheet:
      return kXlsx;
    case MainPartKind::kSlide:
      return kPptx;
  }
  return kUnknown;
}

// Asked first to last: a legacy file may also carry an "EncryptionInfo" stream. An encrypted
// package comes before them all, as some carry a stub legacy stream beside it.
constexpr std::pair<std::string_view, IOFileType> kCompoundStreams[] = {
    {ole::kMSDOCMagicFileName, kDoc},
    {ole::kMSXLSMagicFileName, kXls},
    {ole::kMSPPTMagicFileName, kPpt},
    {ole::kOOXMLMagicFileName, kEncryptedOOXML},
};

IOFileType CompoundFileType(const std::string& path) {
  compound_storage::Storage storage(path);
  if (!storage.open(false, false)) return kUnknown;
  if (storage.exists(ole::kOOXMLMagicFileName) &&
      storage.exists(ole::kEncryptedPackageStreamName)) {
    return kEncryptedOOXML;
  }
  for (const auto& [name, type] : kCompoundStreams) {
    if (storage.exists(name)) return type;
  }
  return kUnknown;
}

// The content types are searched as bytes, so a type named anywhere in the part counts. The part
// is read a piece at a time, each piece searched together with the end of the one before.
IOFileType PackageType(const std::string& path, std::optional<nio::FileSystem>* package) {
  ErrorOr<nio::FileSystem> archive =
      nio::zip::CreateZipFileSystem({.path = path, .one_file_per_name = true});
  // A package with two files of one name is told by its kind; its import, which opens it again,
  // refuses it.
  const bool twice_named = archive.code() == nio::zip::TwiceNamedError.code;
  if (twice_named) archive = nio::zip::CreateZipFileSystem({.path = path});
  if (!archive.ok()) return kUnknown;
  if (package != nullptr && !twice_named) *package = *archive;
  const nio::Path part(std::string{kContentTypesXml});
  const ErrorOr<nio::FileStatus> status = archive->GetFileStatus(part);
  if (!status.ok() || !status->Exists()) return kUnknown;
  const ErrorOr<nio::Source> source = archive->OpenRead(part);
  if (!source.ok()) return kUnknown;

  constexpr size_t kCount = std::size(kMainContentTypes);
  constexpr int64_t kPiece = 64 << 10;
  size_t overlap = 0;
  for (const auto& [content_type, type] : kMainContentTypes) {
    overlap = std::max(overlap, content_type.size() - 1);
  }
  std::array<bool, kCount> found{};
  std::string window;
  for (;;) {
    nio::Buffer buffer;
    const ErrorOr<int64_t> read = buffer.Write(*source, kPiece);
    if (!read.ok() && read.code() != EndOfFileError.code) break;
    if (buffer.Size() == 0) break;
    window += buffer.ReadUtf8();
    for (size_t i = 0; i < kCount; ++i) {
      found[i] = found[i] || window.find(kMainContentTypes[i].first) != std::string::npos;
    }
    // The first type in the table decides, so once it is found nothing later can change that.
    if (found[0]) break;
    if (window.size() > overlap) window.erase(0, window.size() - overlap);
  }
  for (size_t i = 0; i < kCount; ++i) {
    if (found[i]) return FileTypeOf(kMainContentTypes[i].second);
  }
  return kUnknown;
}

// The ASCII letters of `head` after a byte-order mark, in lower case; of UTF-16, one byte in two.
// Bytes after a mark of UTF-16 that hold no NUL are no UTF-16 of markup, whose every unit of ASCII
// holds one: a program wrote the mark before a text of one byte a character, and the text road
// reads them so, not as the mark says; they are sniffed as they stand.
std::string SniffableText(std::string_view head) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
  constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
  std::string text;
  const bool utf16 = head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark);
  if (utf16 && head.find('\0', kUtf16LeMark.size()) == head.npos) {
    text = head.substr(kUtf16LeMark.size());
  } else if (utf16) {
    for (size_t i = head.starts_with(kUtf16LeMark) ? 2 : 3; i < head.size(); i += 2) {
      text += head[i];
    }
  } else {
    text = head.starts_with(kUtf8Mark) ? head.substr(kUtf8Mark.size()) : head;
  }
  return ToLowerAscii(text);
}

// Text that starts, after a byte-order mark and white space, with markup in which an HTML tag
// follows, in any case.
bool LooksLikeHtml(std::string_view head) {
  if (head.size() < kHtmlMinimum) return false;
  for (size_t i = 0; i < std::min(head.size(), kHtmlWalk); ++i) {
    const auto byte = static_cast<unsigned char>(head[i]);
    if (byte > '<') return false;
    if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r') continue;
    if (byte != '<') return false;
    const std::string_view rest = head.substr(i);
    if (std::any_of(kHtmlTags.begin(), kHtmlTags.end(),
                    [&](std::string_view tag) { return rest.find(tag) != rest.npos; })) {
      return true;
    }
  }
  return false;
}

}  // namespace

IOFileType ReadFileType(const std::string& path, std::optional<nio::FileSystem>* package) {
  if (path.empty()) return kUnknown;
  std::string head;
  {
    const ErrorOr<nio::Source> source = nio::GetLocalFileSystem().OpenRead(nio::Path(path));
    if (!source.ok()) return kUnknown;
    nio::Buffer buffer;
    const ErrorOr<int64_t> read = buffer.Write(*source, kSniffSize);
    if (!read.ok() && read.code() != EndOfFileError.code) return kUnknown;
    head = buffer.ReadUtf8();
  }
  if (head.starts_with(kOleSignature)) return CompoundFileType(path);
  if (head.starts_with(kZipSignature)) return PackageType(path, package);
  if (head.starts_with(kJpgSignature)) return kJpg;
  if (head.starts_with(kPngSignature)) return kPng;
  if (head.starts_with(kRtfSignature)) return kRtf;
  if (LooksLikeHtml(SniffableText(head))) return kHtml;
  if (head.find(kMHtmlFlag1) != head.npos && head.find(kMHtmlFlag2) != head.npos) return kMHtml;
  return kUnknown;
}

bool CheckOOXMLFileIsEncrypt(const std::string& path) {
  compound_storage::Storage storage(path);
  return storage.open(false, false) && storage.exists(ole::kOOXMLMagicFileName);
}

}  // namespace brevane::docs::ooxml::crypt
