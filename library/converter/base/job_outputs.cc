#include "converter/base/job_outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "converter/base/response.h"

namespace brevane::docs::converter {

ErrorRef RefuseOutputsThatAreTheSource(const Opts& opts, std::span<const JobOutput> outputs) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  const nio::Path source(opts.src_path);
  // A missing source is the command's to answer, and no output can be it.
  if (opts.src_path.empty() || !files.FileExists(source).GetOr(false)) return {};
  for (const JobOutput& output : outputs) {
    const std::string& value = opts.*output.flag;
    if (value.empty()) continue;
    const std::string path = value + std::string(output.suffix);
    if (!files.IsSameFile(nio::Path(path), source).GetOr(false)) continue;
    return PathError(
        output.code, path, "cannot be written",
        Format("it is the source {}; {} must name another file", opts.src_path, output.flag_name));
  }
  return {};
}

namespace {

// Whether a job's draft may stand for the file at `path`: none is there, or a plain file. A path
// that ends in a slash names a folder, whatever is there.
bool TakesADraft(const nio::FileSystem& files, const std::string& path) {
  if (path.ends_with('/')) return false;
  ErrorOr<nio::FileStatus> status =
      files.GetFileStatus(nio::Path(path), nio::LinkOption::kNoFollowLinks);
  return status.ok() &&
         (status->type == nio::FileKind::kNotFound || status->type == nio::FileKind::kRegular);
}

bool Exists(const nio::FileSystem& files, const std::string& path) {
  return files.GetFileStatus(nio::Path(path), nio::LinkOption::kNoFollowLinks).GetOr({}).Exists();
}

// Moves `draft` over `path`, giving it the permissions of the plain file that it replaces.
ErrorOr<void> PutInPlace(const nio::FileSystem& files, const std::string& draft,
                         const std::string& path) {
  ErrorOr<nio::FileStatus> replaced =
      files.GetFileStatus(nio::Path(path), nio::LinkOption::kNoFollowLinks);
  if (replaced.ok() && replaced->type == nio::FileKind::kRegular) {
    ::chmod(draft.c_str(), replaced->native->st_mode & ACCESSPERMS);
  }
  return files.Move(nio::Path(draft), nio::Path(path), {nio::ExistOption::kReplaceIfExists}).error;
}

}  // namespace

JobDrafts::JobDrafts(Opts& opts, std::span<const JobOutput> outputs) : opts_(opts) {
  for (const JobOutput& output : outputs) {
    const auto of_flag = [&](const Draft& draft) { return draft.flag == output.flag; };
    if (output.placement == Placement::kWithTheJob && !std::ranges::any_of(drafts_, of_flag)) {
      Stage(output.flag, outputs);
    }
  }
  // The names stay where they are from here on.
  for (const File& file : files_) RemoveOnCrash(file.draft.c_str());
}

void JobDrafts::Stage(std::string Opts::* flag, std::span<const JobOutput> outputs) {
  const std::string value = opts_.*flag;
  if (value.empty()) return;
  const nio::FileSystem files = nio::GetLocalFileSystem();
  const std::string draft = nio::DraftBeside(nio::Path(value)).text();
  std::vector<File> staged;
  for (const JobOutput& output : outputs) {
    if (output.flag != flag || output.placement != Placement::kWithTheJob) continue;
    std::string path = value + std::string(output.suffix);
    if (!TakesADraft(files, path)) return;
    staged.push_back({std::move(path), draft + std::string(output.suffix), output.code});
  }
  std::ranges::move(staged, std::back_inserter(files_));
  drafts_.push_back({flag, value, draft});
  opts_.*flag = draft;
}

JobDrafts::~JobDrafts() {
  RestoreFlags();
  RemoveDrafts();
}

ErrorRef JobDrafts::Finish(ErrorRef result) {
  RestoreFlags();
  const nio::FileSystem files = nio::GetLocalFileSystem();
  for (const File& file : files_) {
    if (result) break;
    if (!Exists(files, file.draft)) continue;
    ErrorOr<void> placed = PutInPlace(files, file.draft, file.path);
    if (!placed.ok()) {
      result = PathError(file.code, file.path, "cannot be written", placed.error->message);
    }
  }
  RemoveDrafts();
  if (!result) return result;
  return ErrorRef(Error{.code = result.code(),
                        .message = NameFiles(result->message),
                        .cause = result->cause.Clone()});
}

std::string JobDrafts::NameFiles(std::string text) const {
  for (const Draft& draft : drafts_) {
    for (size_t at = text.find(draft.draft); at != std::string::npos;
         at = text.find(draft.draft, at + draft.value.size())) {
      text.replace(at, draft.draft.size(), draft.value);
    }
  }
  return text;
}

void JobDrafts::RestoreFlags() {
  for (const Draft& draft : drafts_) opts_.*draft.flag = draft.value;
}

void JobDrafts::RemoveDrafts() {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  for (File& file : files_) {
    if (file.draft.empty()) continue;
    KeepOnCrash(file.draft.c_str());
    static_cast<void>(files.Remove(nio::Path(file.draft)));
    file.draft.clear();
  }
}

}  // namespace brevane::docs::converter
