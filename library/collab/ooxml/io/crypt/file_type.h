// What kind of file a path holds, from its first bytes and, for compound files and ZIP packages,
// from what they contain.
#pragma once

#include <optional>
#include <string>

#include "bedrock/nio/filesystem/file_system.h"

namespace brevane::docs::ooxml::crypt {

// The values are fixed: callers key tables on them.
enum IOFileType : int {
  kUnknown = 0,         // unreadable, unopenable or unrecognised
  kDocx = 1,            // a package whose content types name a word-processing main part
  kXlsx = 2,            // ... a spreadsheet main part
  kPptx = 3,            // ... a presentation main part
  kEncryptedOOXML = 4,  // a compound file with "EncryptionInfo" and none of the streams below
  kDoc = 5,             // a compound file with "WordDocument"
  kXls = 6,             // ... "Workbook"
  kPpt = 7,             // ... "PowerPoint Document"
  kJpg = 8,             // JPEG in JFIF form
  kPng = 9,
  kRtf = 10,
  kHtml = 11,
  kMHtml = 12,  // a MIME multipart/related message with an HTML part
};

// Never fails: whatever cannot be opened, read or recognised is kUnknown. Reads at most 4096
// bytes, and opens compound files and packages a second time to look inside. When `package` is
// given and the file opens as a ZIP archive, it receives that archive, whatever the type, so that
// a caller about to read the package need not read its directory again.
IOFileType ReadFileType(const std::string& path, std::optional<nio::FileSystem>* package = nullptr);

// Whether the path is a compound file with an "EncryptionInfo" stream, that is, an encrypted
// package; whatever it is called.
bool CheckOOXMLFileIsEncrypt(const std::string& path);

}  // namespace brevane::docs::ooxml::crypt
