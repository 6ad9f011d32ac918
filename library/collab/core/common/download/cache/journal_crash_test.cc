// Kills a process that writes a cache at random points, and checks what the next start finds.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/common/download/cache/durable_file.h"
#include "collab/core/common/download/cache/journal.h"

namespace brevane::docs::core::network::cache {
namespace {

// Compacts at every start that finds a discarded record, so that kills land in compactions too.
bool CompactOften(const std::list<JournalEntity>&, int discarded) { return discarded > 0; }

// An entry's data: "<version>:<size>:" and padding, so that records outgrow their slots. Its file
// is f<key>.<version>, written whole before the record.
std::string FileOf(const std::string& folder, const std::string& key, const std::string& data) {
  return folder + "/f" + key + "." + data.substr(0, data.find(':'));
}
int64_t SizeOf(const std::string& data) {
  const size_t first = data.find(':');
  return std::stoll(data.substr(first + 1, data.find(':', first + 1) - first - 1));
}

// Ends the writer with status 2 unless `done` succeeded, after saying on `out` what failed ("F").
void Check(const ErrorOr<void>& done, int out) {
  if (done.ok()) return;
  dprintf(out, "F %s\n", done.ToString().c_str());
  _exit(2);
}

// Writes `size` bytes to `file` and puts them on stable storage, or ends the writer as Check does.
void WriteFile(const std::string& file, int64_t size, int out) {
  std::ofstream written(file, std::ios::binary);
  written << std::string(size, 'x');
  written.close();
  if (!written) {
    dprintf(out, "F cannot write %s\n", file.c_str());
    _exit(2);
  }
  Check(SyncFile(nio::Path(file)), out);
}

// Runs until killed, announcing each step on `out` before it begins ("B") and after it returned
// ("E").
[[noreturn]] void Writer(const std::string& folder, unsigned seed, int first_version, int out) {
  std::mt19937 random(seed);
  CacheJournal journal(folder, CompactOften);
  for (int version = first_version;; ++version) {
    const std::string key = std::to_string(random() % 12);
    const bool remove = random() % 5 == 0;
    const std::string data = std::to_string(version) + ":" + std::to_string(random() % 3000) + ":" +
                             std::string(random() % 80, '.');
    const std::string step = (remove ? "D " : "U ") + key + " " + data + "\n";
    dprintf(out, "B %s", step.c_str());
    const ErrorOr<std::string> old = journal.Find(key);
    if (remove) {
      Check(journal.Delete(key), out);
    } else {
      WriteFile(FileOf(folder, key, data), SizeOf(data), out);
      Check(journal.Upsert(key, data), out);
    }
    if (old.ok()) std::filesystem::remove(FileOf(folder, key, *old));
    dprintf(out, "E %s", step.c_str());
  }
}

// Appends what the writer announces on `in` to `lines` until `count` of its steps have returned,
// or until it has gone.
void AwaitReturnedSteps(int in, int count, std::string& lines) {
  int returned = 0;
  size_t scanned = 0;
  char chunk[4096];
  while (returned < count) {
    const ssize_t n = read(in, chunk, sizeof(chunk));
    if (n <= 0) return;
    lines.append(chunk, n);
    for (size_t end; (end = lines.find('\n', scanned)) != std::string::npos; scanned = end + 1) {
      if (lines[scanned] == 'E') ++returned;
    }
  }
}

void ReadToEnd(int in, std::string& lines) {
  char chunk[4096];
  for (ssize_t n; (n = read(in, chunk, sizeof(chunk))) > 0;) lines.append(chunk, n);
}

TEST(JournalCrashTest, EveryReturnedUpdateSurvivesAKill) {
  SetLogEnabled(false);
  const auto folder_holder = nio::TemporaryDirectory::Create().Take();
  const std::string folder = folder_holder.path().text();
  std::mt19937 random(20261229);

  // What the last returned step of each key left: its data, or nothing after a delete.
  std::map<std::string, std::optional<std::string>> expected;
  // Enough steps, and enough kills among them however fast the storage runs the steps.
  int steps = 0;
  int rounds = 0;
  while (steps < 500 || rounds < 20) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      Writer(folder, random(), steps * 10 + rounds * 100000, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    // The kill comes a while after a number of steps have returned, not at a time alone: storage
    // that a busy machine makes slow would otherwise see most writers killed before their first
    // step, and the test would never end. Rounds that wait for no step kill in the start's
    // compaction too.
    std::string lines;
    AwaitReturnedSteps(pipe_ends[0], static_cast<int>(random() % 4), lines);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ReadToEnd(pipe_ends[0], lines);
    close(pipe_ends[0]);
    const size_t failure = lines.rfind("\nF ");
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer ended with " << WEXITSTATUS(status) << ": "
        << (failure == std::string::npos ? "" : lines.substr(failure + 1));

    // The step that had begun and not returned may or may not have happened.
    std::optional<std::pair<std::string, std::optional<std::string>>> in_flight;
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at);
      if (end == std::string::npos) break;
      const std::string line = lines.substr(at, end - at);
      at = end + 1;
      const size_t key_end = line.find(' ', 4);
      const std::string key = line.substr(4, key_end - 4);
      std::optional<std::string> value;
      if (line[2] == 'U') value = line.substr(key_end + 1);
      if (line[0] == 'B') {
        in_flight.emplace(key, value);
      } else {
        expected[key] = value;
        in_flight.reset();
        ++steps;
      }
    }

    CacheJournal journal(folder, [](const std::list<JournalEntity>&, int) { return false; });
    ASSERT_TRUE(journal.OpenError().ok()) << "round " << rounds;
    for (const auto& [key, value] : expected) {
      const ErrorOr<std::string> found = journal.Find(key);
      const std::optional<std::string> actual =
          found.ok() ? std::optional<std::string>(*found) : std::nullopt;
      if (in_flight && in_flight->first == key && actual == in_flight->second) {
        expected[key] = actual;
        continue;
      }
      EXPECT_EQ(actual, value) << "key " << key << " round " << rounds;
    }
    if (in_flight && !expected.contains(in_flight->first)) {
      const ErrorOr<std::string> found = journal.Find(in_flight->first);
      if (found.ok()) expected[in_flight->first] = *found;
    }
    for (const JournalEntity& entity : journal.GetEntityList()) {
      const std::string file = FileOf(folder, entity.key, entity.data);
      ASSERT_TRUE(std::filesystem::exists(file)) << entity.ToString(false);
      EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(file)), SizeOf(entity.data));
    }
    ++rounds;
  }
}

}  // namespace
}  // namespace brevane::docs::core::network::cache
