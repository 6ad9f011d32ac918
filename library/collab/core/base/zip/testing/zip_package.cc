/*
 * Builds a package for tests through the file system under test: the pairs become entries, one
 * closed before the next is opened. The outcome is known only once `archive` has gone away.
 */
#include "collab/core/base/zip/testing/zip_package.h"

#include <gtest/gtest.h>

#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::nio::zip::testing {

std::string WriteZipPackage(const std::string& path,
                            const std::vector<std::pair<std::string, std::string>>& files) {
  // Declared outside the block because the close callback assigns it while `archive` is destroyed
  // at the block's end.
  ErrorRef closed;
  {
    const nio::FileSystem archive =
        nio::zip::CreateZipFileSystem({.flags = nio::zip::kZipCreateTruncate, .path = path},
                                      [&](ErrorRef error) { closed = std::move(error); })
            .Take();
    for (const auto& [name, content] : files) {
      const nio::Sink sink = archive.OpenWrite(nio::Path(name)).Take();
      nio::Buffer buffer;
      buffer.Write(content.data(), static_cast<int64_t>(content.size()));
      EXPECT_TRUE(sink.Write(buffer, buffer.Size()).ok());
      EXPECT_TRUE(sink.Close().ok());
    }
  }
  EXPECT_FALSE(closed);
  return path;
}

}  // namespace brevane::docs::nio::zip::testing
