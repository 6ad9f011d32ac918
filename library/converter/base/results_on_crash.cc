#include "converter/base/results_on_crash.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/base/answer_internal.h"

namespace brevane::docs::converter {
namespace {

// The files that a crash answer removes, each set by RemoveOnCrash; null where free.
std::atomic<const char*> removed_on_crash[kRemovedOnCrashLimit];

// The results that a crash answer takes back (TakeBackOnCrash), and what was there before each; the
// texts are owned by `taken_back_texts`, under `taken_back_mutex`.
struct TakenBack {
  std::atomic<const char*> path{nullptr};
  std::atomic<const char*> kept{nullptr};
};
TakenBack taken_back[kTakenBackLimit];
std::mutex taken_back_mutex;
std::vector<std::unique_ptr<std::string>>* taken_back_texts = nullptr;
// What runs once the job's answer is given.
std::vector<std::function<void()>>* once_answered = nullptr;

// Puts back each result's earlier file, or removes a result where none was, with calls that a
// signal handler may make.
void TakeBackOnCrashNow() {
  for (TakenBack& result : taken_back) {
    const char* path = result.path.exchange(nullptr);
    const char* kept = result.kept.exchange(nullptr);
    if (path == nullptr) continue;
    if (kept == nullptr) {
      unlink(path);
      continue;
    }
    rename(kept, path);
    // Where the result never took its place, both names are the one file, which rename leaves.
    unlink(kept);
  }
}

}  // namespace

void RemoveKeptOnCrash() {
  for (TakenBack& result : taken_back) {
    if (const char* kept = result.kept.load(); kept != nullptr) unlink(kept);
  }
}

void RemoveFilesOnCrash() {
  for (const std::atomic<const char*>& path : removed_on_crash) {
    if (const char* name = path.load(); name != nullptr) unlink(name);
  }
  TakeBackOnCrashNow();
}

void OnceAnswered(std::function<void()> step) {
  std::lock_guard lock(taken_back_mutex);
  if (once_answered == nullptr) once_answered = new std::vector<std::function<void()>>();
  once_answered->push_back(std::move(step));
}

bool TakeBackOnCrash(std::string path, std::string kept) {
  std::lock_guard lock(taken_back_mutex);
  for (TakenBack& result : taken_back) {
    if (result.path.load() != nullptr) continue;
    if (taken_back_texts == nullptr) {
      taken_back_texts = new std::vector<std::unique_ptr<std::string>>();
    }
    auto& texts = *taken_back_texts;
    texts.push_back(std::make_unique<std::string>(std::move(path)));
    const char* path_text = texts.back()->c_str();
    if (!kept.empty()) {
      texts.push_back(std::make_unique<std::string>(std::move(kept)));
      result.kept = texts.back()->c_str();
    }
    result.path = path_text;
    return true;
  }
  return false;
}

void ForgetTakeBack(std::string_view path) {
  std::lock_guard lock(taken_back_mutex);
  for (TakenBack& result : taken_back) {
    const char* registered = result.path.load();
    if (registered == nullptr || path != registered) continue;
    // The path first: a crash meanwhile passes over a slot without one.
    result.path = nullptr;
    result.kept = nullptr;
  }
}

void TakeBackResults() {
  std::lock_guard lock(taken_back_mutex);
  TakeBackOnCrashNow();
  if (taken_back_texts != nullptr) taken_back_texts->clear();
}

void KeepResults() {
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(taken_back_mutex);
    // Each kept file goes before its slot is freed, so that a fault meanwhile still finds it.
    for (TakenBack& result : taken_back) {
      if (const char* kept = result.kept.load()) unlink(kept);
      result.path = nullptr;
      result.kept = nullptr;
    }
    if (taken_back_texts != nullptr) taken_back_texts->clear();
    if (once_answered != nullptr) steps.swap(*once_answered);
  }
  for (const std::function<void()>& step : steps) step();
}

void RemoveOnCrash(const char* path) {
  for (std::atomic<const char*>& slot : removed_on_crash) {
    const char* none = nullptr;
    if (slot.compare_exchange_strong(none, path)) return;
  }
}

void KeepOnCrash(const char* path) {
  for (std::atomic<const char*>& slot : removed_on_crash) {
    const char* held = path;
    slot.compare_exchange_strong(held, nullptr);
  }
}

}  // namespace brevane::docs::converter
