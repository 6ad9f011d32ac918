/*
 * Builds a small tree in a temporary directory, allows one directory and one file of it, and
 * checks which paths Resolve gives back and which it refuses.
 */
#include "collab/ooxml/io/base/allowed_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bedrock/nio/local/temporary_directory.h"

namespace brevane::docs::ooxml {
namespace {

TEST(AllowedFilesTest, ReadsNothingOutsideTheAllowedPlaces) {
  const auto directory = nio::TemporaryDirectory::Create();
  ASSERT_TRUE(directory.ok());
  const std::filesystem::path root = directory->path().text();
  std::filesystem::create_directories(root / "cache" / "inner");
  for (const auto& file :
       {root / "cache" / "inner" / "a.png", root / "secret", root / "font.ttf"}) {
    std::ofstream(file) << "x";
  }
  // Both links lie inside the allowed directory but lead out of it, so they tell whether a path is
  // judged by its target.
  std::filesystem::create_symlink(root / "secret", root / "cache" / "link");
  std::filesystem::create_directory_symlink(root, root / "cache" / "up");

  AllowedFiles allowed;
  allowed.AllowDirectory((root / "cache").string());
  allowed.AllowFile((root / "font.ttf").string());
  const std::string base = root.string();
  EXPECT_EQ(allowed.Resolve(base + "/cache/inner/a.png"), base + "/cache/inner/a.png");
  EXPECT_EQ(allowed.Resolve(base + "/cache/./inner/../inner/a.png"), base + "/cache/inner/a.png");
  EXPECT_EQ(allowed.Resolve(base + "/font.ttf"), base + "/font.ttf");
  // Refused in turn: a file outside, dots that climb out, the two links, a directory, a missing
  // file, a relative path, a system file and an empty path.
  for (const std::string& path :
       {base + "/secret", base + "/cache/../secret", base + "/cache/link",
        base + "/cache/up/secret", base + "/cache/inner", base + "/cache/missing.png",
        std::string("cache/inner/a.png"), std::string("/etc/passwd"), std::string()}) {
    EXPECT_EQ(allowed.Resolve(path), std::nullopt) << path;
  }
  EXPECT_EQ(AllowedFiles().Resolve(base + "/font.ttf"), std::nullopt);
}

}  // namespace
}  // namespace brevane::docs::ooxml
