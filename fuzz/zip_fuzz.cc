// Opens arbitrary bytes as an archive and reads the parts that every package has.

#include <cstddef>
#include <cstdint>

#include "bedrock/logging/log.h"
#include "collab/core/base/zip/zip_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace nio = brevane::docs::nio;
  brevane::docs::SetLogEnabled(false);
  const auto archive = nio::zip::CreateZipFileSystem(
      {.buffer = nio::Buffer::Wrap(data, static_cast<int64_t>(size))});
  if (!archive.ok()) return 0;
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml"}) {
    static_cast<void>(archive->ReadFile(nio::Path(part)));
  }
  return 0;
}
