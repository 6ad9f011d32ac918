#include "bedrock/nio/local/stop_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
                 held = root / "held", replaced = root / "replaced", failed = root / "failed";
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
  Touch(failed);
  fs::create_directories(forgotten);
  Touch(forgotten / "kept");
  fs::path deepest = deep;
  for (int depth = 0; depth < kCrashTreeDepth + 4; ++depth) deepest /= "d";
  fs::create_directories(deepest);
  Touch(deepest / "beyond the walk");

  EXPECT_EXIT(
      {
        const auto made = [] { return true; };
        RemoveOnStop(whole.string(), [&] {
          fs::create_directories(whole / "a" / "b");
          Touch(whole / "a" / "b" / "copy");
          Touch(whole / "file");
          fs::create_directory_symlink(outside, whole / "a" / "to folder");
          fs::create_symlink(outside / "kept", whole / "to file");
          return true;
        });
        RemoveOnStopOnceEmpty(shared.string(), made);
        RemoveOnStopOnceEmpty(emptied.string(), made);
        // What a folder that goes once empty holds goes first, as it was made later.
        RemoveOnStop((emptied / "copy").string(), [&] {
          Touch(emptied / "copy");
          return true;
        });
        ForgetForStop(RemoveOnStop(forgotten.string(), made));
        // Nothing goes from a folder that another process holds, nor a file that another has put
        // in the place of what was made.
        RemoveOnStopOnceEmpty((held / "copy").string(), [&] {
          Touch(held / "copy");
          return true;
        });
        RemoveOnStopOnceEmpty(replaced.string(), [&] {
          Touch(replaced);
          return true;
        });
        Touch(root / "another job's copy");
        fs::rename(root / "another job's copy", replaced);
        RemoveOnStop(deep.string(), made);
        // Registered before they are made: a path that is not there yet is passed over, and what
        // a registration whose making failed names stays.
        RemoveOnStop((root / "never made").string(), made);
        RemoveOnStopOnceEmpty((root / "never made either").string(), made);
        RemoveOnStop(failed.string(), [] { return false; });
        RemoveOnStopOnceEmpty((shared / "another job's").string(), [] { return false; });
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
  EXPECT_TRUE(fs::exists(failed));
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

// A crash that comes while a registration's `make` runs, once it has made what it names, takes
// that down as well; of what jobs share, what is not known yet for what was made only where it is
// an empty folder.
TEST(StopCleanupTest, ACrashAsAPathIsMadeTakesItDown) {
  struct Case {
    std::string_view name;
    bool shared;
    bool moved;  // Renamed into place from a draft that the registration names.
    bool folder;
    bool gone;
  };
  for (const Case& test :
       {Case{"folder", false, false, true, true}, Case{"shared folder", true, false, true, true},
        Case{"copy put in place", true, true, false, true},
        Case{"shared file of unknown making", true, false, false, false}}) {
    SCOPED_TRACE(test.name);
    std::string root_text = (fs::temp_directory_path() / "stop_cleanup_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(root_text.data()), nullptr);
    const fs::path root(root_text), path = root / "made", draft = root / "draft";
    Touch(draft);
    EXPECT_EXIT(
        {
          const auto make = [&] {
            if (test.folder) {
              fs::create_directory(path);
            } else if (test.moved) {
              fs::rename(draft, path);
            } else {
              Touch(path);
            }
            TakeDownForCrash();
            _exit(0);
            return true;
          };
          if (test.shared) {
            RemoveOnStopOnceEmpty(path.string(), make, test.moved ? draft.string() : "");
          } else {
            RemoveOnStop(path.string(), make);
          }
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(fs::exists(path), !test.gone);
    fs::remove_all(root);
  }
}

// A crash answered on another thread than the one that makes, as a fault sent from outside is,
// while that one goes on: what it is making as the take-down begins goes, whether it is made
// within the take-down's wait or after it, and nothing is made after it, a folder on the way that
// no registration names included.
TEST(StopCleanupTest, ACrashOnAnotherThreadLeavesNothingThatTheJobGoesOnToMake) {
  struct Case {
    std::string_view name;
    std::chrono::milliseconds before, after;  // around the making of the first folder
  };
  for (const Case& test :
       {Case{"made within the wait", std::chrono::milliseconds(0), std::chrono::milliseconds(30)},
        Case{"made after the wait", std::chrono::milliseconds(300),
             std::chrono::milliseconds(0)}}) {
    SCOPED_TRACE(test.name);
    std::string root_text = (fs::temp_directory_path() / "stop_cleanup_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(root_text.data()), nullptr);
    const fs::path root(root_text), first = root / "first", on_the_way = root / "on the way",
                                    next = root / "next";
    EXPECT_EXIT(
        {
          std::atomic<bool> making{false};
          std::thread job([&] {
            RemoveOnStop(first.string(), [&] {
              making = true;
              std::this_thread::sleep_for(test.before);
              fs::create_directory(first);
              std::this_thread::sleep_for(test.after);
              return true;
            });
            MakeUnlessStopped([&] { fs::create_directory(on_the_way); });
            RemoveOnStop(next.string(), [&] { return fs::create_directory(next); });
          });
          job.detach();
          while (!making) std::this_thread::yield();
          TakeDownForCrash();
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          _exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(on_the_way));
    EXPECT_FALSE(fs::exists(next));
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace brevane::docs::nio
