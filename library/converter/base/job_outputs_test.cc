#include "converter/base/job_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/text/format.h"
#include "converter/base/results_on_crash.h"

namespace brevane::docs::converter {
namespace {

constexpr JobOutput kResultAndBeside[] = {kDestination, kDestinationModel};

class JobDraftsTest : public testing::Test {
 protected:
  // Each job here has answered by its end: what its results replaced goes.
  ~JobDraftsTest() override { KeepResults(); }

  std::string Path(std::string_view name) const { return (folder_.path() / name).text(); }
  static std::string Read(const std::string& path) {
    return nio::ReadFile(nio::Path(path)).GetOr("(none)");
  }
  static void Write(const std::string& path, std::string_view content) {
    ASSERT_TRUE(nio::WriteFileAtomically(nio::Path(path), content).ok());
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path().text())) {
      names.push_back(entry.path().filename());
    }
    std::ranges::sort(names);
    return names;
  }

  const nio::TemporaryDirectory folder_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(JobDraftsTest, ASucceededJobReplacesItsFilesWholeAndAFailedOneLeavesThem) {
  Opts opts;
  opts.dst_path = Path("result");
  Write(opts.dst_path, "old");
  ASSERT_EQ(::chmod(opts.dst_path.c_str(), 0640), 0);
  for (const bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds);
    JobDrafts drafts(opts, kResultAndBeside);
    const std::string draft = opts.dst_path;
    EXPECT_NE(draft, Path("result"));
    Write(draft, "new");
    Write(draft + ".json", "new json");
    ErrorRef result = drafts.Finish(
        succeeds ? ErrorRef() : MakeError(pb::kW2wExpError, Format("{} cannot be saved", draft)));
    KeepResults();
    EXPECT_EQ(opts.dst_path, Path("result"));
    if (succeeds) {
      EXPECT_FALSE(result);
      EXPECT_EQ(Read(Path("result")), "new");
      EXPECT_EQ(Read(Path("result.json")), "new json");
      struct stat status{};
      ASSERT_EQ(::stat(Path("result").c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0640u);
      EXPECT_EQ(Names(), (std::vector<std::string>{"result", "result.json"}));
    } else {
      EXPECT_EQ(result->message, Format("{} cannot be saved", Path("result")));
      EXPECT_EQ(Read(Path("result")), "old");
      EXPECT_EQ(Names(), std::vector<std::string>{"result"});
    }
  }
  // A job that succeeds without writing its result leaves what was there.
  JobDrafts drafts(opts, kResultAndBeside);
  EXPECT_FALSE(drafts.Finish({}));
  EXPECT_EQ(Read(Path("result")), "new");
}

// Until the job has answered, a crash takes its results back: the file that was there returns, and
// a result where none was goes.
TEST_F(JobDraftsTest, ResultsAreTakenBackUntilTheJobHasAnswered) {
  Opts opts;
  opts.dst_path = Path("result");
  Write(opts.dst_path, "old");
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    JobDrafts drafts(opts, kResultAndBeside);
    Write(opts.dst_path, "new");
    Write(opts.dst_path + ".json", "new json");
    EXPECT_FALSE(drafts.Finish({}));
    EXPECT_EQ(Read(Path("result")), "new");
    if (answered) KeepResults();
    TakeBackResults();
    KeepResults();
    EXPECT_EQ(Read(Path("result")), answered ? "new" : "old");
    EXPECT_EQ(Names(), answered ? (std::vector<std::string>{"result", "result.json"})
                                : std::vector<std::string>{"result"});
  }
}

TEST_F(JobDraftsTest, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  ASSERT_TRUE(nio::GetLocalFileSystem().NewDirectory(nio::Path(Path("folder"))).ok());
  Write(Path("folder/result"), "old");
  ASSERT_EQ(::chmod(Path("folder/result").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("folder/result", Path("link").c_str()), 0);
  // A link that leads to no file yet stays too, and the file it leads to is made.
  ASSERT_EQ(::symlink("nowhere", Path("dangling").c_str()), 0);
  for (const char* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    Opts opts;
    opts.dst_path = Path(name);
    JobDrafts drafts(opts, kResultAndBeside);
    Write(opts.dst_path, "new");
    Write(opts.dst_path + ".json", "new json");
    EXPECT_FALSE(drafts.Finish({}));
    EXPECT_EQ(Read(Path(name)), "new");
    EXPECT_EQ(Read(Path(name) + ".json"), "new json");
  }
  EXPECT_EQ(Read(Path("folder/result")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling")));
  EXPECT_EQ(Read(Path("nowhere")), "new");
  struct stat status{};
  ASSERT_EQ(::stat(Path("folder/result").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"dangling", "dangling.json", "folder", "link",
                                               "link.json", "nowhere"}));
}

TEST_F(JobDraftsTest, AFileWrittenOnlyWhereNoneIsIsLeftWhereOneIs) {
  constexpr JobOutput kWhereNone[] = {{.flag = &Opts::comment_path,
                                       .flag_name = "comment_path",
                                       .placement = Placement::kWithTheJobWhereNone}};
  Opts opts;
  opts.comment_path = Path("comments");
  {
    JobDrafts drafts(opts, kWhereNone);
    EXPECT_NE(opts.comment_path, Path("comments"));
    Write(opts.comment_path, "written");
    EXPECT_FALSE(drafts.Finish({}));
  }
  JobDrafts drafts(opts, kWhereNone);
  EXPECT_EQ(opts.comment_path, Path("comments"));
  EXPECT_FALSE(drafts.Finish({}));
  EXPECT_EQ(Read(Path("comments")), "written");
}

TEST_F(JobDraftsTest, AFileThatIsNoPlainFileIsLeftToTheJob) {
  ASSERT_TRUE(nio::GetLocalFileSystem().NewDirectory(nio::Path(Path("folder"))).ok());
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  Write(Path("file"), "old");
  // A name that ends in a slash names a folder even where there is none, or where a file is.
  for (const std::string& path :
       {Path("folder"), Path("pipe"), Path("none") + "/", Path("file") + "/", Path("file/.")}) {
    SCOPED_TRACE(path);
    Opts opts;
    opts.dst_path = path;
    JobDrafts drafts(opts, kResultAndBeside);
    EXPECT_EQ(opts.dst_path, path);
    EXPECT_FALSE(drafts.Finish({}));
  }
  // Beside a folder the job's steps write the flag's other files in place, and a failed job leaves
  // none of them.
  for (const bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds);
    Opts opts;
    opts.dst_path = Path("folder");
    JobDrafts drafts(opts, kResultAndBeside);
    Write(Path("folder.json"), "written");
    ErrorRef result = drafts.Finish(succeeds ? ErrorRef() : MakeError(pb::kW2wExpError, "failed"));
    EXPECT_EQ(Read(Path("folder.json")), succeeds ? "written" : "(none)");
  }
  // Nor is a flag that names nothing.
  Opts opts;
  JobDrafts drafts(opts, kResultAndBeside);
  EXPECT_EQ(opts.dst_path, "");
}

// A job's work files: what it made goes when it fails, but a folder that it made goes only once it
// holds nothing, so that what another job put there stays; one that succeeds keeps its copies.
TEST_F(JobDraftsTest, AJobRemovesWhatItMadeAndNothingElse) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  for (const bool succeeds : {false, true}) {
    for (const bool shared : {false, true}) {
      SCOPED_TRACE(Format("succeeds {} shared {}", succeeds, shared));
      const std::string outer = Path("outer");
      const std::string inner = outer + "/inner";
      {
        JobWorkFiles work;
        for (const std::string& folder : {outer, inner}) {
          MakeForTheJob(folder, [&] { return files.NewDirectory(nio::Path(folder)).ok(); });
        }
        MakeForTheJob(inner + "/copy",
                      [&] { return !!(std::ofstream(inner + "/copy") << "made"); });
        if (shared) Write(inner + "/other", "another job's");
        work.Finish(succeeds);
      }
      EXPECT_EQ(Read(inner + "/copy"), succeeds ? "made" : "(none)");
      EXPECT_EQ(std::filesystem::exists(inner), succeeds || shared);
      if (shared) EXPECT_EQ(Read(inner + "/other"), "another job's");
      ASSERT_TRUE(files.Remove(nio::Path(outer), {nio::RecursiveOption::kRecursive}).ok());
    }
  }
}

}  // namespace
}  // namespace brevane::docs::converter
