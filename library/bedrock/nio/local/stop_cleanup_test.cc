#include "bedrock/nio/local/stop_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace brevane::docs::nio {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) { std::ofstream(path) << "made"; }

// What a stop or, with `crash`, a crash takes down, in a process of its own, since it ends every
// registration there: a folder with all it holds, but never what a symbolic link in it leads to, a
// folder that goes once empty only when it is, and nothing whose registration has ended. A folder
// deeper than a crash's walk goes stays in part, and the walk ends.
void TakeDown(bool crash) {
  // Not a registered folder, which the take-down would remove whole.
  std::string made = (fs::temp_directory_path() / "stop_cleanup_test-XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const fs::path root(made);
  const fs::path whole = root / "whole", outside = root / "outside", shared = root / "shared",
                 emptied = root / "emptied", forgotten = root / "forgotten", deep = root / "deep",
                 held = root / "held", replaced = root / "replaced";
  // Held as another job holds the folder of its copies: the test's process stands for it.
  fs::create_directories(held);
  const int hold = open(held.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(hold, 0);
  ASSERT_EQ(flock(hold, LOCK_SH), 0);
  fs::create_directories(outside / "inside");
  Touch(outside / "kept");
  Touch(outside / "inside" / "kept");
  fs::create_directories(shared);
  Touch(shared / "another job's");
  fs::create_directories(emptied);
  fs::create_directories(forgotten);
  Touch(forgotten / "kept");
  fs::path deepest = deep;
  for (int depth = 0; depth < kCrashTreeDepth + 4; ++depth) deepest /= "d";
  fs::create_directories(deepest);
  Touch(deepest / "beyond the walk");

  EXPECT_EXIT(
      {
        const auto path = [](const fs::path& made) { return [made] { return made.string(); }; };
        RemoveOnStop([&] {
          fs::create_directories(whole / "a" / "b");
          Touch(whole / "a" / "b" / "copy");
          Touch(whole / "file");
          fs::create_directory_symlink(outside, whole / "a" / "to folder");
          fs::create_symlink(outside / "kept", whole / "to file");
          return whole.string();
        });
        RemoveOnStopOnceEmpty(path(shared));
        RemoveOnStopOnceEmpty(path(emptied));
        // What a folder that goes once empty holds goes first, as it was made later.
        RemoveOnStop([&] {
          Touch(emptied / "copy");
          return (emptied / "copy").string();
        });
        ForgetForStop(RemoveOnStop(path(forgotten)));
        // Nothing goes from a folder that another process holds, nor a file that another has put
        // in the place of what was made.
        RemoveOnStopOnceEmpty([&] {
          Touch(held / "copy");
          return (held / "copy").string();
        });
        RemoveOnStopOnceEmpty([&] {
          Touch(replaced);
          return replaced.string();
        });
        Touch(root / "another job's copy");
        fs::rename(root / "another job's copy", replaced);
        RemoveOnStop(path(deep));
        if (crash) {
          TakeDownForCrash();
        } else {
          TakeDownForStop();
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");

  EXPECT_FALSE(fs::exists(whole));
  EXPECT_TRUE(fs::exists(outside / "kept"));
  EXPECT_TRUE(fs::exists(outside / "inside" / "kept"));
  EXPECT_TRUE(fs::exists(shared / "another job's"));
  EXPECT_FALSE(fs::exists(emptied));
  EXPECT_TRUE(fs::exists(forgotten / "kept"));
  EXPECT_TRUE(fs::exists(held / "copy"));
  EXPECT_TRUE(fs::exists(replaced));
  close(hold);
  EXPECT_EQ(fs::exists(deep), crash);
  if (crash) EXPECT_TRUE(fs::exists(deepest / "beyond the walk"));
  fs::remove_all(root);
}

TEST(StopCleanupTest, AStopOrACrashTakesDownWhatIsRegisteredAndNothingElse) {
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crash" : "stop");
    TakeDown(crash);
  }
}

}  // namespace
}  // namespace brevane::docs::nio
