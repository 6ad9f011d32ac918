#include "converter/base/job_outputs.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/text/format.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/base/results_on_crash.h"

namespace brevane::docs::converter {

namespace {

// Whether `path` names a folder by its spelling alone, whatever is there.
bool NamesAFolder(std::string_view path) {
  const std::string_view last = path.substr(path.rfind('/') + 1);
  return last.empty() || last == "." || last == "..";
}

bool Placed(const JobOutput& output) {
  return output.placement != Placement::kByItsStep && output.placement != Placement::kNotWritten;
}

// A file besides the source that a command may read, named by the flag `flag_name`.
struct JobInput {
  std::string Opts::* flag;
  std::string_view flag_name;
};

// Every flag that names a file that some command reads. A flag that the command writes names none
// of its inputs, unless it is written only where no file is, and read otherwise.
constexpr JobInput kJobInputs[] = {
    {&Opts::res_path, "res_path"},
    {&Opts::watermark_path, "wm_path"},
    {&Opts::obj_path, "obj_path"},
    {&Opts::switch_path, "switch_path"},
    {&Opts::comment_path, "comment_path"},
    {&Opts::meta_path, "meta_path"},
    {&Opts::ole_path, "ole_path"},
    {&Opts::uid_path, "uid_path"},
    {&Opts::font_config_path, "font_config_path"},
};

// Whether the command of `outputs` writes the file that `input` names, rather than read it.
bool WritesInput(std::span<const JobOutput> outputs, const JobInput& input) {
  return std::ranges::any_of(outputs, [&](const JobOutput& output) {
    return output.flag == input.flag && output.placement != Placement::kWithTheJobWhereNone;
  });
}

// The files that exist among those that the job may read, the source first: no output can be a
// missing one.
struct InputFile {
  nio::Path path;
  std::string named;  // As the refusal names it: "the source SRC" or "the FLAG VALUE".
};

std::vector<InputFile> FilesTheJobReads(const nio::FileSystem& files, const Opts& opts,
                                        std::span<const JobOutput> outputs) {
  std::vector<InputFile> read;
  const auto add = [&](const std::string& value, std::string named) {
    if (!value.empty() && files.FileExists(nio::Path(value)).GetOr(false)) {
      read.push_back({nio::Path(value), std::move(named)});
    }
  };
  add(opts.src_path, Format("the source {}", opts.src_path));
  for (const JobInput& input : kJobInputs) {
    if (WritesInput(outputs, input)) continue;
    const std::string& value = opts.*input.flag;
    add(value, Format("the {} {}", input.flag_name, value));
  }
  return read;
}

// As many links as the system follows on the way to a file before it gives up (ELOOP).
constexpr int kLinksFollowed = 40;

// Where a draft for the file at `path` is put in place: the plain file there, or the one that a
// symbolic link there leads to, or, where nothing is, `path` in its folder, also where a link
// leads to nothing; each with the links of its folder resolved. Nothing for a folder, a pipe or a
// device, and for a folder that cannot be resolved, which the job's steps then meet.
std::optional<std::string> PlaceOfDraft(const nio::FileSystem& files, const std::string& path,
                                        int links = 0) {
  if (NamesAFolder(path)) return std::nullopt;
  ErrorOr<nio::FileStatus> status = files.GetFileStatus(nio::Path(path));
  if (!status.ok()) return std::nullopt;
  if (status->type == nio::FileKind::kRegular) {
    ErrorOr<nio::Path> real = nio::posix::PosixRealPath(nio::Path(path));
    return real.ok() ? std::optional(real->text()) : std::nullopt;
  }
  if (status->type != nio::FileKind::kNotFound) return std::nullopt;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // A link that leads to nothing yet stays, and the file it leads to is made.
  if (files.GetFileStatus(nio::Path(path), nio::LinkOption::kNoFollowLinks).GetOr({}).type ==
      nio::FileKind::kSymbolicLink) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
    if (size <= 0 || static_cast<size_t>(size) == target.size() || links == kLinksFollowed) {
      return std::nullopt;
    }
    target.resize(static_cast<size_t>(size));
    if (!target.starts_with('/')) target.insert(0, path.substr(0, slash + 1));
    return PlaceOfDraft(files, target, links + 1);
  }
  ErrorOr<nio::Path> real = nio::posix::PosixRealPath(nio::Path(folder));
  if (!real.ok()) return std::nullopt;
  return (*real / path.substr(slash + 1)).text();
}

// Why no file can be made where the symbolic link at `path` leads, when nothing is there: the
// folder of the file that it leads to, through any further links, is missing or is no folder.
// Nothing where `path` is no such link, where that file can be made, and where the links loop.
std::optional<std::string> WhyLinkLeadsNowhere(const std::string& path) {
  struct stat status{};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
  if (::stat(path.c_str(), &status) == 0) return std::nullopt;
  // Links that loop, each command tells as it meets them.
  if (errno == ELOOP) return std::nullopt;
  std::string target = path;
  for (int links = 0; links <= kLinksFollowed; ++links) {
    std::string next(PATH_MAX, '\0');
    const ssize_t size = ::readlink(target.c_str(), next.data(), next.size());
    if (size < 0) break;
    next.resize(static_cast<size_t>(size));
    if (!next.starts_with('/')) next.insert(0, target.substr(0, target.rfind('/') + 1));
    target = std::move(next);
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  if (char* real = ::realpath(folder.c_str(), nullptr); real != nullptr) {
    std::free(real);
    return std::nullopt;
  }
  return Format("it is a symbolic link to {}, which cannot be made: {}", target,
                std::strerror(errno));
}

// Whether the outputs at `a` and `b` would be one file, however they are spelt: one place in one
// folder, or one file under two names. Never for a folder, a pipe or a device, which the job's
// steps meet as they stand.
bool NameOneFile(const nio::FileSystem& files, const std::string& a, const std::string& b) {
  const std::optional<std::string> place_of_a = PlaceOfDraft(files, a);
  const std::optional<std::string> place_of_b = PlaceOfDraft(files, b);
  if (!place_of_a || !place_of_b) return false;
  return *place_of_a == *place_of_b || files.IsSameFile(nio::Path(a), nio::Path(b)).GetOr(false);
}

// Whether the job writes `output` at `path`: one written only where no file is, is read where one
// is.
bool Writes(const nio::FileSystem& files, const JobOutput& output, const std::string& path) {
  return output.placement != Placement::kWithTheJobWhereNone ||
         !files.FileExists(nio::Path(path)).GetOr(true);
}

// What the program's standard stream that `path` leads to is, or empty for none: whatever was
// written there would come into the job's answer, or over the caller's log. The null device, where
// a caller may send either, takes any output.
std::string_view StandardStreamAt(const std::string& path) {
  struct stat named{};
  if (::stat(path.c_str(), &named) != 0) return {};
  struct stat null_device{};
  if (S_ISCHR(named.st_mode) && ::stat("/dev/null", &null_device) == 0 &&
      named.st_rdev == null_device.st_rdev) {
    return {};
  }
  constexpr struct {
    int descriptor;
    std::string_view words;
  } kStreams[] = {{STDOUT_FILENO, "standard output, where the answer goes"},
                  {STDERR_FILENO, "standard error, where its log goes"}};
  for (const auto& stream : kStreams) {
    struct stat open{};
    if (::fstat(stream.descriptor, &open) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino) {
      return stream.words;
    }
  }
  return {};
}

// Whether another of `outputs` is written under the flag of `output`, beside it or as it.
bool HasSibling(std::span<const JobOutput> outputs, const JobOutput& output) {
  return std::ranges::any_of(outputs, [&](const JobOutput& other) {
    return &other != &output && other.flag == output.flag;
  });
}

}  // namespace

ErrorRef RefuseInputsThatCannotBeRead(const Opts& opts, std::span<const JobOutput> outputs) {
  for (const JobInput& input : kJobInputs) {
    if (WritesInput(outputs, input)) continue;
    const std::string& path = opts.*input.flag;
    RETURN_IF_ERROR(RefuseNoFile(pb::kReadJsonFileError, path, input.flag_name));
    struct stat status{};
    if (!path.empty() && ::stat(path.c_str(), &status) == 0 &&
        static_cast<uint64_t>(status.st_size) > limits::kMaxOptionFileSize) {
      return PathError(
          pb::kReadJsonFileError, path, "cannot be read",
          Format("{}; {} must name another file", OptionFileTooLong(), input.flag_name));
    }
  }
  return {};
}

ErrorRef RefuseOutputsThatCannotBeWritten(const Opts& opts, std::span<const JobOutput> outputs) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  const std::vector<InputFile> read = FilesTheJobReads(files, opts, outputs);
  for (auto output = outputs.begin(); output != outputs.end(); ++output) {
    const std::string& value = opts.*output->flag;
    if (value.empty() || output->placement == Placement::kNotWritten) continue;
    const std::string path = value + std::string(output->suffix);
    for (const InputFile& input : read) {
      // A file that is written only where none is, is read where the input is.
      if (output->placement != Placement::kWithTheJobWhereNone &&
          files.IsSameFile(nio::Path(path), input.path).GetOr(false)) {
        return PathError(
            output->code, path, "cannot be written",
            Format("it is {}; {} must name another file", input.named, output->flag_name));
      }
    }
    // Two outputs in one place would leave only the one written last.
    for (auto earlier = outputs.begin(); earlier != output; ++earlier) {
      const std::string& earlier_value = opts.*earlier->flag;
      if (earlier_value.empty()) continue;
      const std::string earlier_path = earlier_value + std::string(earlier->suffix);
      if (Writes(files, *output, path) && Writes(files, *earlier, earlier_path) &&
          NameOneFile(files, path, earlier_path)) {
        return PathError(output->code, path, "cannot be written",
                         Format("it is the {} {}; {} must name another file", earlier->flag_name,
                                earlier_path, output->flag_name));
      }
    }
    if (NamesAFolder(path)) {
      return PathError(output->code, path, "cannot be written",
                       Format("it names a folder; {} must name a file", output->flag_name));
    }
    // Written in place, the link itself would be replaced by the file.
    if (const std::optional<std::string> why = WhyLinkLeadsNowhere(path)) {
      return PathError(output->code, path, "cannot be written",
                       Format("{}; {} must name a file that can be made", *why, output->flag_name));
    }
    if (const std::string_view stream = StandardStreamAt(path); !stream.empty()) {
      return PathError(
          output->code, path, "cannot be written",
          Format("it is the program's {}; {} must name a file", stream, output->flag_name));
    }
    // Of two files of one flag, one that takes no draft (a folder, a pipe or a device) would leave
    // the other to be written in place, and a job that fails to have replaced it all the same.
    if (HasSibling(outputs, *output)) {
      RETURN_IF_ERROR(RefuseNoFileToWrite(output->code, path, output->flag_name));
    }
  }
  return {};
}

namespace {

// The file system of the folder of `path`, which a rename cannot leave.
std::optional<dev_t> FileSystemOf(const nio::FileSystem& files, std::string_view path) {
  const std::string_view folder = path.substr(0, path.rfind('/') + 1);
  ErrorOr<nio::FileStatus> status = files.GetFileStatus(nio::Path(folder.empty() ? "." : folder));
  if (!status.ok() || status->native == nullptr) return std::nullopt;
  return status->native->st_dev;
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
    if (Placed(output) && !std::ranges::any_of(drafts_, of_flag)) Stage(output.flag, outputs);
  }
  // The names stay where they are from here on.
  for (const File& file : files_) RemoveOnCrash(file.draft.c_str());
}

void JobDrafts::Stage(std::string Opts::* flag, std::span<const JobOutput> outputs) {
  const std::string value = opts_.*flag;
  if (value.empty()) return;
  const nio::FileSystem files = nio::GetLocalFileSystem();
  // The draft lies beside the first file, and the files beside it in its file system, since a
  // rename cannot leave that.
  std::string draft;
  std::optional<dev_t> draft_files;
  std::vector<File> staged;
  for (const JobOutput& output : outputs) {
    if (output.flag != flag || !Placed(output)) continue;
    std::string name = value + std::string(output.suffix);
    if (output.placement == Placement::kWithTheJobWhereNone &&
        files.FileExists(nio::Path(name)).GetOr(true)) {
      return;
    }
    std::optional<std::string> place = PlaceOfDraft(files, name);
    const std::optional<dev_t> place_files =
        place ? FileSystemOf(files, *place) : std::optional<dev_t>();
    if (!place_files || (!draft.empty() && place_files != draft_files)) {
      return LeaveToTheJob(flag, outputs);
    }
    if (draft.empty()) {
      draft = nio::DraftBeside(nio::Path(*place)).text();
      draft_files = place_files;
    }
    staged.push_back({std::move(name), std::move(*place), draft + std::string(output.suffix),
                      output.code, output.flag_name});
  }
  if (staged.empty()) return;
  std::ranges::move(staged, std::back_inserter(files_));
  drafts_.push_back({flag, value, draft});
  opts_.*flag = draft;
}

void JobDrafts::LeaveToTheJob(std::string Opts::* flag, std::span<const JobOutput> outputs) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  for (const JobOutput& output : outputs) {
    if (output.flag != flag || !Placed(output)) continue;
    std::string path = opts_.*flag + std::string(output.suffix);
    if (NamesAFolder(path) || Exists(files, path)) continue;
    // Whatever is there before the job ends is the job's.
    const nio::StopTicket ticket = nio::RemoveOnStop(path, [] { return true; });
    new_files_.push_back({std::move(path), ticket});
  }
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
    // What the job read or copied would be lost to its result, and so would a copy of an earlier
    // job that shares it.
    for (const JobFileRole role : {JobFileRole::kInput, JobFileRole::kCopy}) {
      if (const std::string* named = NotedForTheJob(file.path, role)) {
        result = PathError(file.code, file.name, "cannot be written",
                           Format("it is {}; {} must name another file", *named, file.flag_name));
        break;
      }
    }
    if (result) break;
    TakeBackWithTheAnswer(file);
    ErrorOr<void> placed = PutInPlace(files, file.draft, file.path);
    if (!placed.ok()) {
      result = PathError(file.code, file.name, "cannot be written", placed.error->message);
    }
  }
  if (result) {
    // A result that could not be put in place fails the job, which then leaves none of them.
    TakeBackResults();
    for (const NewFile& file : new_files_) static_cast<void>(files.Remove(nio::Path(file.path)));
  }
  RemoveDrafts();
  if (!result) return result;
  return ErrorRef(Error{.code = result.code(),
                        .message = NameFiles(result->message),
                        .cause = result->cause.Clone()});
}

void JobDrafts::TakeBackWithTheAnswer(const File& file) {
  struct stat there{};
  if (::lstat(file.path.c_str(), &there) != 0) {
    if (errno == ENOENT) TakeBackOnCrash(file.path, {});
    return;
  }
  // The file that the result replaces stays under a second name of the same file until the job
  // has answered; a file that cannot be kept so is replaced as before, with no way back. The second
  // name is registered before it is made, so that a crash between the two removes it: a take-back
  // of a name that is not there yet leaves the file as it is.
  if (!S_ISREG(there.st_mode)) return;
  const std::string kept = file.draft + ".was";
  if (!TakeBackOnCrash(file.path, kept)) return;
  if (::link(file.path.c_str(), kept.c_str()) != 0) ForgetTakeBack(file.path);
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
  for (const NewFile& file : new_files_) nio::ForgetForStop(file.ticket);
  new_files_.clear();
}

namespace {

// The job that runs on this thread, if any.
thread_local JobWorkFiles* running_job = nullptr;

bool IsEmptyFolder(const std::string& path) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  bool empty = true;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(folder);
  return empty;
}

}  // namespace

JobWorkFiles::JobWorkFiles() : outer_(running_job) { running_job = this; }

JobWorkFiles::~JobWorkFiles() {
  Finish(false);
  running_job = outer_;
}

void JobWorkFiles::Finish(bool succeeded) {
  // The job's own holds would keep its folders from it.
  for (const nio::FolderHold hold : holds_) nio::ReleaseFolder(hold);
  holds_.clear();
  const nio::FileSystem files = nio::GetLocalFileSystem();
  // The copies before the folders that hold them. A folder goes only once it holds nothing, and
  // neither while another job holds it: what another job put there, or is about to, is not this
  // job's to remove.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    const nio::Path path(made->path);
    const bool folder = files.GetFileStatus(path, nio::LinkOption::kNoFollowLinks).GetOr({}).type ==
                        nio::FileKind::kDirectory;
    if (!succeeded || (folder && IsEmptyFolder(made->path))) {
      nio::RemoveNowAndForget(made->ticket);
    } else {
      // Until the job has answered, a crash that fails it still removes what it added.
      OnceAnswered([ticket = made->ticket] { nio::ForgetForStop(ticket); });
    }
  }
  made_.clear();
}

void JobWorkFiles::NoteInputs(const Opts& opts, std::span<const JobOutput> outputs) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  for (InputFile& input : FilesTheJobReads(files, opts, outputs)) {
    NoteForTheJob(input.path.text(), JobFileRole::kInput, std::move(input.named));
  }
}

void NoteForTheJob(const std::string& path, JobFileRole role, std::string named) {
  JobWorkFiles* job = running_job;
  struct stat status{};
  if (job == nullptr || path.empty() || ::stat(path.c_str(), &status) != 0) return;
  job->noted_.try_emplace({status.st_dev, status.st_ino}, role, std::move(named));
}

const std::string* NotedForTheJob(const std::string& path, JobFileRole role) {
  JobWorkFiles* job = running_job;
  struct stat status{};
  if (job == nullptr || ::stat(path.c_str(), &status) != 0) return nullptr;
  const auto noted = job->noted_.find({status.st_dev, status.st_ino});
  return noted != job->noted_.end() && noted->second.role == role ? &noted->second.named : nullptr;
}

bool HoldForTheJob(const std::string& folder) {
  JobWorkFiles* job = running_job;
  if (job == nullptr) return true;
  const nio::FolderHold hold = nio::HoldFolder(folder);
  if (hold == nio::kNoHold) return false;
  job->holds_.push_back(hold);
  return true;
}

void MakeForTheJob(const std::string& path, const std::function<bool()>& make,
                   const std::string& moved_from) {
  JobWorkFiles* job = running_job;
  // Once a stop has begun, nothing more is made.
  if (job == nullptr) {
    nio::MakeUnlessStopped([&] { make(); });
    return;
  }
  const nio::StopTicket ticket = nio::RemoveOnStopOnceEmpty(path, make, moved_from);
  if (ticket != 0) job->made_.push_back({path, ticket});
}

}  // namespace brevane::docs::converter
