// Every legacy file of the corpus through the office program, four at a time.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/ooxml/io/crypt/file_type.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/io/legacy_bridge/office_program.h"

namespace brevane::docs::cfb {
namespace {

constexpr int kAtOnce = 4;

struct Legacy {
  LegacyKind kind;
  ooxml::crypt::IOFileType converted;
};

const std::map<std::string, Legacy> kByExtension = {
    {".doc", {LegacyKind::kDoc, ooxml::crypt::kDocx}},
    {".xls", {LegacyKind::kXls, ooxml::crypt::kXlsx}},
    {".ppt", {LegacyKind::kPpt, ooxml::crypt::kPptx}},
};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && kByExtension.contains(name.substr(name.size() - 4))) {
        files.push_back(folder + "/" + name);
      }
    }
    closedir(dir);
  }
  return files;
}

Legacy KindOf(const std::string& path) { return kByExtension.at(path.substr(path.size() - 4)); }

// Processes whose command line names `text`. The other tests start and end processes meanwhile:
// one that ends while it is read (the read fails with ESRCH) names nothing.
int CountProcessesNaming(const std::string& text) {
  int count = 0;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/cmdline";
    const int cmdline = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (cmdline < 0) continue;
    std::string line;
    char buffer[4096];
    for (ssize_t got; (got = read(cmdline, buffer, sizeof buffer)) > 0;) line.append(buffer, got);
    close(cmdline);
    if (line.find(text) != std::string::npos) ++count;
  }
  closedir(proc);
  return count;
}

TEST(LegacyBridgeCorpusTest, ConvertsEveryLegacyFile) {
  ASSERT_FALSE(OfficeProgramConverter().FindProgram().empty())
      << "install libreoffice-writer-nogui, libreoffice-calc-nogui and libreoffice-impress-nogui";
  const nio::TemporaryDirectory scratch = nio::TemporaryDirectory::Create().Take();
  const std::vector<std::string> files = FilesIn(BREVANE_SHARED_DIR "/corpus/legacy");
  ASSERT_FALSE(files.empty());

  // Opening a package turns each entry's time into local time with mktime(), and with TZ unset the
  // C library frees and copies its zone name again on every call. It does so under a lock of its
  // own that the thread sanitizer cannot see, so the workers would seem to race on it. Name the
  // default zone as the program does before its threads start, and set it up once here.
  setenv("TZ", ":/etc/localtime", /*overwrite=*/0);
  tzset();
  std::atomic<size_t> next = 0;
  std::mutex mutex;
  std::map<std::string, std::string> failures;
  std::vector<std::thread> workers;
  for (int i = 0; i < kAtOnce; ++i) {
    workers.emplace_back([&] {
      for (size_t k = next++; k < files.size(); k = next++) {
        const Legacy legacy = KindOf(files[k]);
        ErrorOr<ConvertedPackage> package =
            ConvertedPackage::Make(legacy.kind, files[k], "", scratch.path().text());
        std::string failure;
        if (!package.ok()) {
          failure = package.ToString();
        } else if (ooxml::crypt::ReadFileType(package->path()) != legacy.converted) {
          failure = "not a package of its kind";
        }
        if (!failure.empty()) {
          const std::lock_guard lock(mutex);
          failures[files[k]] = failure;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  // Every word file converts. Of the others, the office program cannot read one or two, and says
  // so only by writing nothing.
  for (const auto& [file, failure] : failures) {
    if (file.ends_with(".doc") || !failure.starts_with("[14034]cfb: error file format.: ")) {
      ADD_FAILURE() << file << ": " << failure;
    }
  }
  EXPECT_LE(failures.size(), 2u);
  // Nothing is left behind: no folder, no file, no process.
  const ErrorOr<size_t> left = nio::GetLocalFileSystem().WalkDirectory(
      scratch.path(),
      [](nio::VisitStage, const nio::VisitEntry&) { return nio::VisitAction::kContinue; });
  EXPECT_EQ(left.GetOr(1), 0u);
  EXPECT_EQ(CountProcessesNaming(scratch.path().text()), 0);
}

TEST(LegacyBridgeCorpusTest, AsksForThePasswordOfProtectedFiles) {
  const nio::TemporaryDirectory scratch = nio::TemporaryDirectory::Create().Take();
  int checked = 0;
  for (const std::string& file : FilesIn(BREVANE_SHARED_DIR "/corpus/encrypted")) {
    const Legacy legacy = KindOf(file);
    EXPECT_EQ(ConvertedPackage::Make(legacy.kind, file, "", scratch.path().text()).code(), 14014)
        << file;
    EXPECT_EQ(ConvertedPackage::Make(legacy.kind, file, "password", scratch.path().text()).code(),
              14034)
        << file;
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

}  // namespace
}  // namespace brevane::docs::cfb
