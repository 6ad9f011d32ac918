/*
 * Runs the local file system, the atomic whole-file writes and the temporary directories against
 * real files. Each test gets a fixture with a fresh temporary directory, lays out its files there
 * with a shell script, and checks counts, error codes and what is left on disk. Within a test the
 * steps build on one another, so their order matters. Some tests change limits or signal handling
 * for the whole process, or use up its descriptors, and so must not share it with tests running at
 * the same time.
 */
#include "bedrock/nio/local/local_file_system.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"

namespace brevane::docs::nio {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using enum ExistOption;
using enum RecursiveOption;

// Lowers one of the process's resource limits for as long as it lives.
class LoweredLimit {
 public:
  LoweredLimit(int resource, rlim_t value) : resource_(resource) {
    ::getrlimit(resource, &old_);
    // Lowers the soft limit alone. A process without privileges could not raise the hard limit
    // again, and the destructor could then not restore the old state.
    const rlimit lowered{value, old_.rlim_max};
    ::setrlimit(resource, &lowered);
  }
  ~LoweredLimit() { ::setrlimit(resource_, &old_); }

 private:
  int resource_;
  rlimit old_{};
};

class LocalFileSystemTest : public testing::Test {
 protected:
  Path At(std::string_view name) const { return directory_.path() / name; }
  // The placeholder keeps a file that cannot be read apart from an empty one.
  std::string Content(std::string_view name) const { return ReadFile(At(name)).GetOr("(none)"); }
  mode_t Mode(std::string_view name) const {
    // The status follows links, so a link gives its target's permissions. The mask drops the file
    // type bits, which leaves values such as 0600 to compare with.
    return files_.GetFileStatus(At(name))->native->st_mode & ACCESSPERMS;
  }

  bool Shell(std::string_view script) const {
    // True when the script exits with 0. The path stands in single quotes, so it must not contain
    // one itself.
    return std::system(Format("cd '{}' && {}", directory_.path(), script).c_str()) == 0;
  }

  // The stages and paths of a walk that answers `action` for the entry `at`.
  std::vector<std::string> Walk(std::string_view root, std::string_view at = {},
                                VisitAction action = VisitAction::kContinue) const {
    std::vector<std::string> calls;
    const auto record = [&](VisitStage stage, const VisitEntry& entry) {
      calls.push_back(Format("{} {}", stage, entry.path));
      // Paths are relative to the root of the walk. The action is answered at every stage reported
      // for the entry, not just the first.
      return entry.path.text() == at ? action : VisitAction::kContinue;
    };
    // A walk that the visitor cuts short still counts as a success.
    EXPECT_TRUE(files_.WalkDirectory(At(root), record).ok());
    return calls;
  }

  const FileSystem files_ = GetLocalFileSystem();
  // Googletest builds a new fixture for each test, so no test sees another's files.
  const TemporaryDirectory directory_ = TemporaryDirectory::Create().Take();
};

TEST_F(LocalFileSystemTest, WriteModes) {
  const auto write = [&](std::string_view text, const WriteOptions& options) {
    const ErrorOr<BufferedSink> sink = files_.OpenBufferedWrite(At("f"), options);
    // The sink buffers, so it is closed before the file is read back, and an error that shows up
    // at the close counts too.
    EXPECT_TRUE(sink->Write(text).ok() && sink->Close().ok());
    return Content("f");
  };
  // Has to come first, while f does not exist yet.
  EXPECT_EQ(files_.OpenWrite(At("f"), {CreateOption::kNoCreate}).code(), ENOENT);
  EXPECT_EQ(write("012345", {}), "012345");
  // Overwrites from the start without truncating: two of the six characters change and 2345 stays.
  EXPECT_EQ(write("ab", {}), "ab2345");
  // One before the end of six characters is offset 5, so x replaces the 5.
  EXPECT_EQ(write("x", {.start = {-1, WhenceOrigin::kFromEnd}}), "ab234x");
  EXPECT_EQ(write("y", {.write_mode = WriteMode::kAppend}), "ab234xy");
  EXPECT_EQ(write("z", {.write_mode = WriteMode::kTruncate}), "z");
}

TEST_F(LocalFileSystemTest, RandomAccessReading) {
  ASSERT_TRUE(Shell("printf 0123456789 > f"));
  const RandomAccessSource source = *files_.OpenReadRandomly(At("f"), {{5}});
  EXPECT_EQ(*source.Size(), 10);
  EXPECT_EQ(*source.Position(), 5);
  // Three before the end of 10 is position 7, which leaves 3 characters for the next read, however
  // many it asks for.
  EXPECT_EQ(*source.Seek({-3, WhenceOrigin::kFromEnd}), 7);
  Buffer buffer;
  EXPECT_EQ(*source.Read(buffer, INT64_MAX), 3);
  EXPECT_EQ(buffer.ReadUtf8(), "789");
  // The end is told by an error, not by a count of 0.
  EXPECT_TRUE(IsEndOfFile(source.Read(buffer, 1)));
  // Closing twice is allowed; reading after a close is not.
  EXPECT_TRUE(source.Close().ok() && source.Close().ok());
  EXPECT_EQ(source.Read(buffer, 1).code(), BadIoDeviceError.code);
}

TEST_F(LocalFileSystemTest, StatusLinksAndTimes) {
  ASSERT_TRUE(Shell("touch f && mkfifo pipe"));
  EXPECT_EQ(files_.GetFileStatus(At("none"))->type, FileKind::kNotFound);
  EXPECT_EQ(files_.GetFileStatus(At("pipe"))->type, FileKind::kOther);
  // A path that leads through a plain file is an error, unlike a name that is merely missing.
  EXPECT_EQ(files_.GetFileStatus(At("f/x")).code(), ENOTDIR);

  // The target is 202 characters long and names nothing, so the link dangles and has to be read
  // back whole.
  const Path far(std::string(200, 'a') + "/b");
  EXPECT_EQ(*files_.NewSymbolicLink(At("dangling"), far), 1U);
  EXPECT_EQ(*files_.ReadSymbolicLink(At("dangling")), far);
  EXPECT_FALSE(*files_.FileExists(At("dangling")));
  EXPECT_TRUE(*files_.FileExists(At("dangling"), LinkOption::kNoFollowLinks));

  EXPECT_EQ(*files_.NewHardLink(At("hard"), At("f")), 1U);
  EXPECT_TRUE(*files_.IsSameFile(At("hard"), At("f")));
  // Neither path exists, so there are no files to compare and the two must be matched as paths.
  EXPECT_TRUE(*files_.IsSameFile(At("none"), At("x/../none")));
  // The names differ only after the colon, which has to count as part of the name.
  EXPECT_FALSE(*files_.IsSameFile(Path("job:1"), Path("job:2")));

  EXPECT_TRUE(files_.SetFileAccessTime(At("f"), 5 * kFileTimePerSecond).ok());
  EXPECT_TRUE(files_.SetFileModificationTime(At("f"), 7 * kFileTimePerSecond).ok());
  // Checked after the modification time was set, to show that setting one time leaves the other
  // alone.
  EXPECT_EQ(files_.GetFileStatus(At("f"))->access_time, 5 * kFileTimePerSecond);
  EXPECT_EQ(FileSystem().OpenRead(At("f")).code(), NotSupportedError.code);
}

TEST_F(LocalFileSystemTest, MoveReplacesOnlyWhenTold) {
  // The upper layer may fall back on the POSIX move, so both have to give the same answers.
  for (const FileSystem& files : {files_, GetPosixFileSystem()}) {
    ASSERT_TRUE(Shell("printf new > a && printf old > b"));
    EXPECT_EQ(files.Move(At("a"), At("b")).code(), EEXIST);
    // Skipping leaves the source in place, which the replacing move below needs.
    EXPECT_EQ(*files.Move(At("a"), At("b"), {kSkipIfExists}), 0U);
    EXPECT_EQ(Content("b"), "old");
    EXPECT_EQ(*files.Move(At("a"), At("b"), {kReplaceIfExists}), 1U);
    // The name a is free since the move before, so the default option succeeds.
    EXPECT_EQ(*files.Move(At("b"), At("a")), 1U);
    EXPECT_EQ(Content("a"), "new");
  }
}

TEST_F(LocalFileSystemTest, NewDirectory) {
  ASSERT_TRUE(Shell("touch f"));
  // Counts a, 12:30 and c; the doubled slash adds nothing.
  EXPECT_EQ(*files_.NewDirectory(At("a/12:30//c"), {kRecursive}), 3U);
  // An existing directory satisfies a recursive call even with kFailIfExists, and counts 0.
  EXPECT_EQ(*files_.NewDirectory(At("a/12:30"), {kRecursive, kFailIfExists}), 0U);
  EXPECT_EQ(files_.NewDirectory(At("f/x"), {kRecursive}).ToString(),
            "[20]Exists but NOT a directory.");
  EXPECT_EQ(*files_.NewDirectory(At("a")), 0U);
  EXPECT_EQ(files_.NewDirectory(At("f")).code(), EEXIST);
  // The directory still holds 12:30, and replacing never empties it first.
  EXPECT_EQ(files_.NewDirectory(At("a"), {kNonRecursive, kReplaceIfExists}).code(), ENOTEMPTY);
  EXPECT_EQ(*files_.NewDirectory(At("f"), {kNonRecursive, kReplaceIfExists}), 1U);
}

TEST_F(LocalFileSystemTest, WalkObeysTheVisitorAndNeverLoops) {
  // The link up leads back to t, its own ancestor, so it is reported but not entered.
  ASSERT_TRUE(Shell("mkdir -p t/d two && ln -s .. t/d/up && touch two/a two/b"));
  EXPECT_THAT(Walk("t"), ElementsAre("1 d", "0 d", "1 d/up", "2 d"));
  EXPECT_THAT(Walk("t", "d", VisitAction::kSkipSubtree), ElementsAre("1 d"));
  // The stage that closes d is still reported after the walk was told to terminate.
  EXPECT_THAT(Walk("t", "d/up", VisitAction::kTerminate),
              ElementsAre("1 d", "0 d", "1 d/up", "2 d"));
  const std::vector<std::string> both = Walk("two");
  ASSERT_THAT(both, UnorderedElementsAre("1 a", "1 b"));
  // Entries come unsorted, so the first walk tells which one to answer for. The substr drops the
  // stage digit and the space.
  EXPECT_THAT(Walk("two", both[0].substr(2), VisitAction::kSkipSiblings), ElementsAre(both[0]));
}

TEST_F(LocalFileSystemTest, ACopiedTreeEqualsItsOriginal) {
  // The names with a colon, or with a space at the end, must survive as they are: trimming ".. "
  // would lead out of the tree.
  ASSERT_TRUE(
      Shell("mkdir -p t/12:30/empty 't/.. ' && seq 200000 > t/12:30/big && echo x > 't/.. /a ' && "
            "chmod 600 t/12:30/big && ln -s 12:30/big t/link"));
  // The seven are t, 12:30, empty, big, ".. ", "a " and link. The parent new is made on the way
  // but not counted.
  EXPECT_EQ(*files_.Copy(At("t"), At("new/copy"), {kRecursive}), 7U);
  EXPECT_TRUE(Shell("diff -r t new/copy"));
  EXPECT_EQ(Mode("new/copy/link"), 0600U);
  EXPECT_EQ(files_.GetFileStatus(At("new/copy/12:30/big"))->modification_time,
            files_.GetFileStatus(At("t/12:30/big"))->modification_time);
  EXPECT_EQ(files_.Copy(At("t"), At("new/copy"), {kRecursive}).code(), EEXIST);
  EXPECT_EQ(*files_.Copy(At("t"), At("new/copy"), {kRecursive, kReplaceIfExists}), 7U);
}

TEST_F(LocalFileSystemTest, CopyRefusesToEatItsSource) {
  ASSERT_TRUE(
      Shell("mkdir t && printf kept > t/f && ln t/f hard && ln -s t/f soft && ln -s t alias"));
  // The same file under its own name, a hard link and a symbolic link: comparing path texts would
  // miss the last two, and replacing would destroy the source.
  for (const char* same : {"t/f", "hard", "soft"}) {
    EXPECT_EQ(files_.Copy(At("t/f"), At(same), {kNonRecursive, kReplaceIfExists}).code(), EINVAL);
  }
  // The alias puts the target inside t, although neither x nor y exists yet.
  EXPECT_EQ(files_.Copy(At("t"), At("alias/x/y"), {kRecursive}).code(), EINVAL);
  EXPECT_EQ(Content("t/f"), "kept");
}

TEST_F(LocalFileSystemTest, AFailureInsideATreeFailsTheCopy) {
  // The seq call yields 1/2/3 and so on up to 40, hence 40 nested directories.
  ASSERT_TRUE(
      Shell("mkdir -p t/d deep/$(seq -s/ 40) && ln -s nowhere t/d/dangling && "
            "printf kept > deep/$(seq -s/ 40)/f"));
  EXPECT_EQ(files_.Copy(At("t"), At("copy"), {kRecursive}).code(), ENOENT);
  // A walk holds one descriptor at a time, however deep it goes.
  const LoweredLimit descriptors(RLIMIT_NOFILE, 32);
  // With 40 levels and a limit of 32, one descriptor per level would run out.
  EXPECT_EQ(files_.Copy(At("deep"), At("deep copy"), {kRecursive}).code(), 0);
  // Unlike permissions, a want of descriptors keeps even root from copying a file.
  std::vector<int> taken;
  for (int fd = 0; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  EXPECT_EQ(files_.Copy(At("deep"), At("deep again"), {kRecursive}).code(), EMFILE);
  // The exchange empties the list, so that the next round does not close these numbers a second
  // time.
  for (const int fd : std::exchange(taken, {})) ::close(fd);
  // Nor does a removal need one to spare: the process keeps one in reserve.
  for (int fd = 0; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  const ErrorOr<size_t> removed = files_.Remove(At("deep copy"), {kRecursive});
  // Given back before the checks, which may need descriptors themselves.
  for (const int fd : taken) ::close(fd);
  EXPECT_TRUE(removed.ok()) << removed.error.code();
  EXPECT_FALSE(files_.FileExists(At("deep copy")).GetOr(true));
}

TEST_F(LocalFileSystemTest, CopyReportsProgressAndCanBeCancelled) {
  ASSERT_TRUE(Shell("head -c 200000 /dev/zero > f"));
  std::vector<std::string> calls;
  const auto follow = [&](CopyStage stage, const CopyStatus& item) {
    calls.push_back(Format("{} {}/{} {}", stage, item.copied, item.total, item.error.code()));
    // Lets the copy start and stops it at the first report of progress, after 65536 of the 200000
    // bytes.
    return item.copied > 0 ? CopyAction::kSkip : CopyAction::kContinue;
  };
  EXPECT_EQ(files_.Copy(At("f"), At("g"), follow).code(), CancelledError.code);
  EXPECT_THAT(calls, ElementsAre("0 0/200000 0", "1 65536/200000 0", "2 65536/200000 89"));
}

TEST_F(LocalFileSystemTest, RemoveNeverLeavesItsTree) {
  ASSERT_TRUE(
      Shell("mkdir -p t/d 't/.. ' out && printf kept > out/f && ln -s ../../out t/d/link && ln -s "
            "out alias"));
  EXPECT_EQ(files_.Remove(At("t")).code(), ENOTEMPTY);
  // Counts t, d, ".. " and the link itself, but nothing of out.
  EXPECT_EQ(*files_.Remove(At("t"), {kRecursive}), 4U);
  EXPECT_EQ(*files_.Remove(At("t"), {kRecursive}), 0U);
  // With a trailing slash the system would resolve the link to its directory; still the link alone
  // goes.
  EXPECT_EQ(*files_.Remove(At("alias/"), {kRecursive}), 1U);
  EXPECT_EQ(Content("out/f"), "kept");
}

TEST_F(LocalFileSystemTest, AtomicWritesAreWholeOrLeaveTheOldFile) {
  ASSERT_TRUE(Shell("echo a longer text > f && chmod 600 f && ln -s f link"));
  // Writing through the link changes f and keeps its mode, while the link stays a link.
  EXPECT_TRUE(WriteFileAtomically(At("link"), "new").ok());
  EXPECT_EQ(Mode("f"), 0600U);
  EXPECT_EQ(WriteFileAtomically(At("none/f"), "new").code(), ENOENT);
  EXPECT_EQ(WriteFileAtomically(Path("/dev/full"), "new").code(), ENOSPC);
  {
    // By default this signal would end the process; ignored, it lets the write fail with EFBIG.
    // The setting outlasts the block.
    std::signal(SIGXFSZ, SIG_IGN);
    const LoweredLimit file_size(RLIMIT_FSIZE, 4);
    EXPECT_EQ(WriteFileAtomically(At("f"), "too long").code(), EFBIG);
  }
  EXPECT_EQ(Content("f"), "new");
  // No draft is left beside the files, even after the failed writes.
  EXPECT_THAT(Walk(""), UnorderedElementsAre("1 f", "1 link"));
}

// Written by a writer as it makes the content, a file is still whole or the old one.
TEST_F(LocalFileSystemTest, AFileWrittenAsItIsMadeIsWholeOrLeavesTheOldFile) {
  ASSERT_TRUE(Shell("printf old > f && mkfifo pipe"));
  const auto pieces = [](int count, bool fail) {
    return [count, fail](const Sink& sink) -> ErrorOr<void> {
      for (int i = 0; i < count; ++i) {
        Buffer piece;
        piece.WriteUtf8(Format("{};", i));
        RETURN_IF_ERROR(WriteAll(sink, piece, piece.Size()));
      }
      // Fails after the pieces are written, so an unfinished draft exists by then.
      if (fail) return MakeError(5, "the writer failed");
      return {};
    };
  };
  ErrorOr<void> failed = WriteFileAtomically(At("f"), pieces(3, true));
  EXPECT_EQ(failed.code(), 5);
  EXPECT_EQ(Content("f"), "old");
  EXPECT_TRUE(WriteFileAtomically(At("f"), pieces(3, false)).ok());
  EXPECT_EQ(Content("f"), "0;1;2;");
  {
    std::signal(SIGXFSZ, SIG_IGN);
    const LoweredLimit file_size(RLIMIT_FSIZE, 4);
    // The content is 6 bytes, so the limit of 4 is met partway, after "0;1;".
    EXPECT_EQ(WriteFileAtomically(At("f"), pieces(3, false)).code(), EFBIG);
  }
  EXPECT_EQ(Content("f"), "0;1;2;");
  // Memory that runs out as the content is made takes the draft down with it.
  EXPECT_THROW(static_cast<void>(WriteFileAtomically(At("f"),
                                                     [&](const Sink& sink) -> ErrorOr<void> {
                                                       RETURN_IF_ERROR(pieces(2, false)(sink));
                                                       throw std::bad_alloc();
                                                     })),
               std::bad_alloc);
  EXPECT_EQ(Content("f"), "0;1;2;");
  // A pipe is given nothing of a writer that fails, and all of one that succeeds.
  std::string read;
  // Opening a pipe blocks until its other end is opened too, so the reader needs a thread of its
  // own.
  std::thread reader([&] { read = Content("pipe"); });
  // Had this opened and closed the pipe, the reader could have seen the end of the content and
  // finished too early.
  EXPECT_EQ(WriteFileAtomically(At("pipe"), pieces(2, true)).code(), 5);
  EXPECT_TRUE(WriteFileAtomically(At("pipe"), pieces(2, false)).ok());
  reader.join();
  EXPECT_EQ(read, "0;1;");
  EXPECT_THAT(Walk(""), UnorderedElementsAre("1 f", "1 pipe"));
}

TEST_F(LocalFileSystemTest, ATemporaryDirectoryIsPrivateAndGoesAway) {
  {
    TemporaryDirectory kept = TemporaryDirectory::Create(directory_.path()).Take();
    // The assignment has to remove the directory held before, or the walk below would still find
    // it.
    kept = TemporaryDirectory::Create(directory_.path()).Take();
    // Mode looks names up below directory_, hence the last part of the path alone.
    EXPECT_EQ(Mode(kept.path().GetFilename().text()), 0700U);
    EXPECT_TRUE(WriteFileAtomically(kept.path() / "f", "x").ok());
  }
  EXPECT_THAT(Walk(""), ElementsAre());
  EXPECT_EQ(TemporaryDirectory::Create(At("none")).code(), ENOENT);
}

}  // namespace
}  // namespace brevane::docs::nio
