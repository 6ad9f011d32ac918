/*
 * Pins the exact form of the id for a missing file and its ending for a real one.
 */
#include "collab/core/base/localfile/local_docs_meta.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace brevane::docs::core {
namespace {

TEST(LocalDocsMeta, MissingFileIsNamedByItsPathInLowerCase) {
  // The time is the lowest int64_t, not the 0 used for a failed status.
  const std::string id =
      "localfile_9F04F41A848514162050E3D68C1A7ABB441DC2B5_-9223372036854775808_0";
  EXPECT_EQ(
      BuildLocalDocsMeta("AbC", DocsType::kSlide),
      (DocsMeta{.id = id, .local_id = id, .docs_type = DocsType::kSlide, .is_local_file = true}));
}

TEST(LocalDocsMeta, EndsInTimeAndSize) {
  std::string path = testing::TempDir() + "docs_meta_XXXXXX";
  const int file = mkstemp(path.data());
  // The second entry is the modification time: 12 s, which is 12000000000 ns in the id.
  const timespec times[2] = {{}, {.tv_sec = 12}};
  ASSERT_TRUE(write(file, "abc", 3) == 3 && futimens(file, times) == 0 && close(file) == 0);
  const std::string id = BuildLocalDocsMeta(path, DocsType::kWord).id;
  // Removed before the check, so a failed expectation leaves no file behind.
  unlink(path.c_str());
  EXPECT_TRUE(id.ends_with("_12000000000_3")) << id;
}

}  // namespace
}  // namespace brevane::docs::core
