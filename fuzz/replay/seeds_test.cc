// The seeds of the targets that meet a stranger's bytes first must be what they stand for: a seed
// that its format's own reader refuses would leave the target fuzzing the first check again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/network/http/http_response_head.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs {
namespace {

// The seeds of `target`, which must have some.
std::vector<std::string> Seeds(std::string_view target) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(BREVANE_FUZZ_SEEDS_DIR) / target)) {
    paths.push_back(entry.path().string());
  }
  EXPECT_FALSE(paths.empty()) << target;
  return paths;
}

std::string Read(const std::string& path) {
  ErrorOr<std::string> bytes = nio::ReadFile(nio::Path(path));
  EXPECT_TRUE(bytes.ok()) << path;
  return bytes.ok() ? std::move(bytes).Take() : std::string();
}

void ExpectPackage(const std::string& path) {
  const ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = path});
  ASSERT_TRUE(archive.ok()) << path;
  for (const char* part : {"[Content_Types].xml", "_rels/.rels"}) {
    EXPECT_TRUE(archive->ReadFile(nio::Path(part)).ok()) << path << ": " << part;
  }
}

TEST(FuzzSeedsTest, ArchivesOpen) {
  for (const std::string& path : Seeds("zip_fuzz")) ExpectPackage(path);
}

// Compound files are recognised, list their streams, and the encrypted ones decrypt with the
// target's password into a package. The one seed that is the target's two streams side by side
// decrypts too.
TEST(FuzzSeedsTest, CompoundFilesOpen) {
  namespace crypt = ooxml::crypt;
  for (const std::string& path : Seeds("crypt_fuzz")) {
    if (path.ends_with("/encryption_streams")) {
      const std::string bytes = Read(path);
      ASSERT_GE(bytes.size(), 2u);
      const size_t info_size =
          static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
      ASSERT_LE(info_size, bytes.size() - 2);
      const ErrorOr<crypt::Bytes> package =
          crypt::DecryptorFactory()
              .CreateDecryptor(crypt::Bytes(bytes.begin() + 2, bytes.begin() + 2 + info_size),
                               crypt::Bytes(bytes.begin() + 2 + info_size, bytes.end()))
              ->Decrypt("password");
      EXPECT_TRUE(package.ok()) << path;
      continue;
    }
    const crypt::IOFileType type = crypt::ReadFileType(path);
    EXPECT_TRUE(type == crypt::kEncryptedOOXML || type == crypt::kDoc || type == crypt::kXls ||
                type == crypt::kPpt)
        << path << ": " << type;
    compound_storage::Storage storage(path);
    ASSERT_TRUE(storage.open(false, false)) << path;
    EXPECT_FALSE(storage.GetAllStreams("/").empty()) << path;
    if (type == crypt::kEncryptedOOXML) {
      ErrorOr<nio::Buffer> package = crypt::DecryptFile(path, "password");
      ASSERT_TRUE(package.ok()) << path;
      EXPECT_TRUE(nio::zip::CreateZipFileSystem({.buffer = std::move(package).Take()}).ok())
          << path;
    }
  }
}

// Each seed is a head up to its empty line and within the limit of a head, then a body: as long as
// the head says, or chunks up to the last one.
TEST(FuzzSeedsTest, ResponsesParse) {
  using namespace core::network::http;
  for (const std::string& path : Seeds("http_response_fuzz")) {
    const std::string bytes = Read(path);
    const size_t end = bytes.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos) << path;
    const HttpResponseHead head = ParseResponseHead(std::string_view(bytes).substr(0, end + 4));
    EXPECT_NE(head.status_code, 0) << path;
    EXPECT_FALSE(head.headers.empty()) << path;
    EXPECT_LE(end + 4, limits::kMaxHttpHeadSize) << path;
    std::string_view body = std::string_view(bytes).substr(end + 4);
    if (!head.IsChunked()) {
      EXPECT_EQ(body.size(), static_cast<size_t>(head.content_length)) << path;
      continue;
    }
    for (;;) {
      const size_t line_end = body.find("\r\n");
      ASSERT_NE(line_end, std::string_view::npos) << path;
      const ErrorOr<int64_t> size = ParseChunkSizeLine(body.substr(0, line_end));
      ASSERT_TRUE(size.ok()) << path;
      if (*size == 0) break;
      ASSERT_GE(body.size(), line_end + 2 + *size + 2) << path;
      body.remove_prefix(line_end + 2 + *size + 2);
    }
  }
}

}  // namespace
}  // namespace brevane::docs
