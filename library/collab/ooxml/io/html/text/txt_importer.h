// Plain text into a word document: one paragraph per line, each holding one run with the line's
// text, in one section of the default page, followed by the default styles, fonts and settings.
#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/buffered_source.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "collab/ooxml/io/importer/base/object_importer.h"

namespace brevane::docs::ooxml::importer::txt {

inline constexpr ErrorConst kTxtFileNotExistError{31001, "Txt File Not Exist."};
// The file cannot be opened, or a read fails before its end.
inline constexpr ErrorConst kTxtReadError{31002, ""};
// The file holds bytes that no text encoding reads: a picture or other binary data.
inline constexpr ErrorConst kTxtNotTextError = kNotTextError;

// A line ends at CR, LF or CR LF; a line end that ends the file starts no further paragraph, and
// an empty file is one empty paragraph. The encoding is found as charset::DetectingDecoder finds
// it, from the first 64 KB or from the first 64 KB that holds a byte beyond ASCII, and the text is
// decoded as it is read, so no line is ever held whole; first bytes that no encoding reads as text
// give kTxtNotTextError. Characters that would read as structure (all C0
// controls but tab, U+0001, U+0018 and U+0019) are dropped; a byte that does not decode becomes
// U+FFFD.
class TxtProcessor {
 public:
  ErrorRef Process(std::shared_ptr<CommandListener> command_listener,
                   std::shared_ptr<ImportEventListener> event_listener, const std::string& path,
                   const SliceOption& slice = {});
  // The same over an opened source, which it closes. A failed read gives kTxtReadError, after
  // the paragraphs read before it; the document-wide parts are then not sent.
  ErrorRef Process(std::shared_ptr<CommandListener> command_listener,
                   std::shared_ptr<ImportEventListener> event_listener, nio::BufferedSource source,
                   const SliceOption& slice = {});
};

class TxtImporter : public ObjectImporter {
 public:
  using ObjectImporter::Import;
  // kTxtFileNotExistError when no file is at `path`. The listener sees the import start, then its
  // end or its failure.
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;
};

}  // namespace brevane::docs::ooxml::importer::txt
