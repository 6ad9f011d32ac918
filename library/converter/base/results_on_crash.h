// What a crash answer removes and takes back of what a job has written, and what stays once the
// job has answered.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace brevane::docs::converter {

// Has `step` run once the job's answer is given (KeepResults), not before: what a job that
// succeeded keeps stays until then a crash's to remove, as the crash answers that the job failed.
void OnceAnswered(std::function<void()> step);

// How many results a crash answer can take back at once.
inline constexpr size_t kTakenBackLimit = 4;
// Has a crash answer that comes before the job's answer is given take back the result that the job
// puts in place at `path`: the file that was there, kept until then under the name `kept` (a hard
// link), goes back in its place; with `kept` empty, where no file was there, the result is removed.
// Returns false, registering nothing, when kTakenBackLimit results are registered already.
bool TakeBackOnCrash(std::string path, std::string kept);
// Forgets the take-back of the result at `path`: a crash leaves what is there.
void ForgetTakeBack(std::string_view path);
// Takes back now, as a crash would, every result registered and not yet kept.
void TakeBackResults();
// The job's answer is given: its results stay, each file kept for a take-back is removed, and the
// steps of OnceAnswered run.
void KeepResults();

// How many files a crash answer can remove.
inline constexpr size_t kRemovedOnCrashLimit = 4;
// Has a crash answer remove the file at `path`, whose text its caller keeps valid until
// KeepOnCrash: what a job has begun to write and not put in place. A file beyond
// kRemovedOnCrashLimit is left.
void RemoveOnCrash(const char* path);
void KeepOnCrash(const char* path);

}  // namespace brevane::docs::converter
