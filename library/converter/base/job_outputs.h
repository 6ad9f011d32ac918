// The files that a job writes, named by its flags, and what guards them: none may be the job's
// source, and the result is written beside itself and put in place only when the job succeeds.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// When a file that a job writes takes its place.
enum class Placement : uint8_t {
  kByItsStep,   // as the step that writes it replaces it whole
  kWithTheJob,  // once the whole job has succeeded, through JobDrafts
  // The same, for a file that the job writes only where none is and reads otherwise.
  kWithTheJobWhereNone,
  // Never: a file that the command's other form writes, so that no other output takes its name.
  kNotWritten,
};

// A file that a command writes: the value of the flag `flag_name`, held in `flag`, and `suffix`.
// An empty flag names no file.
struct JobOutput {
  std::string Opts::* flag;
  std::string_view flag_name;
  // What the job answers when the file is its source or cannot be put in place: the code of a
  // file that cannot be written.
  int32_t code = pb::kWiteBinFileError;
  std::string_view suffix = {};
  Placement placement = Placement::kByItsStep;
};

// The result of nearly every command.
inline constexpr JobOutput kDestination{
    .flag = &Opts::dst_path, .flag_name = "dst_path", .placement = Placement::kWithTheJob};
inline constexpr JobOutput kWritesDestination[] = {kDestination};
// A model beside the result, as JSON.
inline constexpr JobOutput kDestinationModel{.flag = &Opts::dst_path,
                                             .flag_name = "dst_path",
                                             .code = pb::kWiteTxtFileError,
                                             .suffix = ".json",
                                             .placement = Placement::kWithTheJob};

// The first output that no job could write, with the output's code: one that names the job's
// source, however it is spelt (through "." and "..", a symbolic link or a hard link), as "PATH
// cannot be written: it is the source SRC; FLAG must name another file", or another file that the
// job may read (res_path, wm_path and the like, unless the command writes that flag), as "PATH
// cannot be written: it is the INPUT_FLAG VALUE; FLAG must name another file", or a plain file
// that an earlier one of `outputs` writes, in the same words; and one that names a
// folder by its spelling (a final slash, "." or ".."), where the file system's paths would have
// the file written under another name, as "PATH cannot be written: it names a folder; FLAG must
// name a file"; and a file beside another (`suffix`) that is there but is no plain file, which
// takes no draft, as "PATH cannot be written: it is a pipe; FLAG must name a file". Looks only at
// the names and the files' status, so it comes before anything is written; an output or an input
// that does not exist passes the first tests.
ErrorRef RefuseOutputsThatCannotBeWritten(const Opts& opts, std::span<const JobOutput> outputs);

// The first file that the job may read besides its source (res_path, wm_path and the like, unless
// the command writes that flag) that is there but is no plain file, as RefuseNoFile, or that is
// longer than limits::kMaxOptionFileSize, as "PATH cannot be read: it is longer than N bytes (64
// MiB), which no option file needs; FLAG must name another file": each with 1005, the code of an
// option file that cannot be read. Looks only at the files' status.
ErrorRef RefuseInputsThatCannotBeRead(const Opts& opts, std::span<const JobOutput> outputs);

// The drafts of one job's outputs that are placed with the job. While the job runs, each of their
// flags names a draft beside its file instead, so that a failed job leaves the files as they were
// and no part of a result, and a job that succeeds replaces them whole. A symbolic link to a plain
// file stays, and the file it leads to is replaced. A flag is left as it is when one of its files
// is no plain file (a folder, a pipe or a device), when its files lie in different file systems,
// and when a file placed kWithTheJobWhereNone is there; the job's steps then meet the files as
// they stand; of those files, the ones that were not there when the job began are removed when it
// fails or is stopped. A failure's words name the files, never their drafts, and a crash answer
// removes the drafts too.
class JobDrafts {
 public:
  // Points the flags of `outputs` in `opts`, which must outlive the drafts, at drafts.
  JobDrafts(Opts& opts, std::span<const JobOutput> outputs);
  // Gives the flags their values back and removes any draft left.
  ~JobDrafts();
  JobDrafts(const JobDrafts&) = delete;
  JobDrafts& operator=(const JobDrafts&) = delete;

  // Ends the job with its `result`. On success each draft that the job wrote takes the place of its
  // file, with the permissions of the file it replaces; a file that the job did not write stays as
  // it was, and a draft that cannot be put in place fails the job with its output's code, and the
  // files put in place before it are taken back. On failure the files stay as they were. Until the
  // job has answered (KeepResults), a crash takes the results back. Gives the flags their values
  // back.
  ErrorRef Finish(ErrorRef result);

  // `text` with the name of each draft replaced by its flag's own value.
  std::string NameFiles(std::string text) const;

 private:
  struct Draft {
    std::string Opts::* flag;
    std::string value;  // The flag's own value.
    std::string draft;  // What the flag names while the job runs.
  };
  struct File {
    std::string name;  // As the flag spells it.
    std::string path;  // Where the draft goes: the file, or the file that a link there leads to.
    std::string draft;
    int32_t code;
    std::string_view flag_name;
  };

  // A file that the job's steps write in place, and that a failed job leaves not there.
  struct NewFile {
    std::string path;
    nio::StopTicket ticket;
  };

  // Has a crash before the job's answer take back the result that `file`'s draft is about to put
  // in place, and keeps the file that it replaces until then (TakeBackOnCrash).
  static void TakeBackWithTheAnswer(const File& file);
  // Points `flag` at a draft for its files among `outputs` that are placed with the job, unless
  // one of them takes none.
  void Stage(std::string Opts::* flag, std::span<const JobOutput> outputs);
  // Leaves the files of `flag` among `outputs` to the job's steps, noting those not there yet.
  void LeaveToTheJob(std::string Opts::* flag, std::span<const JobOutput> outputs);
  void RestoreFlags();
  void RemoveDrafts();

  Opts& opts_;
  std::vector<Draft> drafts_;
  std::vector<File> files_;
  std::vector<NewFile> new_files_;
};

// What a file that a job notes is to it.
enum class JobFileRole : uint8_t {
  kInput,  // a file that it reads: its source, an option file, a picture that an export embeds
  kCopy,   // a copy of a resource that it writes in tmp_path
};

// What the job running on this thread makes besides its outputs: the folders on the way to the
// folder of its copies (tmp_path) and the copies that it adds there. A stop or a crash removes
// them, and so does the end of a job that fails; a job that succeeds keeps its copies. A folder
// that it made goes only once it holds nothing: what another job put there stays. While another
// job holds the folder of its copies (HoldForTheJob), neither that folder nor a copy in it goes,
// nor a copy that another job has put in its place. A job that ends without Finish has failed. What
// a job that succeeded keeps is a crash's to remove until the job has answered (OnceAnswered).
class JobWorkFiles {
 public:
  // Takes what the thread's job makes from here on.
  JobWorkFiles();
  ~JobWorkFiles();
  JobWorkFiles(const JobWorkFiles&) = delete;
  JobWorkFiles& operator=(const JobWorkFiles&) = delete;

  // Ends the job: removes what it made unless it `succeeded`, and then only its empty folders.
  void Finish(bool succeeded);

  // Notes the files that exist among those that the job of `opts` reads, as NoteForTheJob does.
  void NoteInputs(const Opts& opts, std::span<const JobOutput> outputs);

 private:
  friend void MakeForTheJob(const std::string& path, const std::function<bool()>& make,
                            const std::string& moved_from);
  friend bool HoldForTheJob(const std::string& folder);
  friend void NoteForTheJob(const std::string& path, JobFileRole role, std::string named);
  friend const std::string* NotedForTheJob(const std::string& path, JobFileRole role);

  struct Made {
    std::string path;
    nio::StopTicket ticket;
  };
  struct Noted {
    JobFileRole role;
    std::string named;
  };

  JobWorkFiles* outer_;
  std::vector<Made> made_;  // The newest last.
  std::vector<nio::FolderHold> holds_;
  // By device and inode.
  std::map<std::pair<dev_t, ino_t>, Noted> noted_;
};

// Runs `make`, which makes a folder or a file at `path` and returns whether it did, renaming the
// file at `moved_from` there where that is given; what it made is the running job's, as
// JobWorkFiles says, or nobody's without a job on this thread. The path is the job's before it is
// made, so that a crash as it is made removes it too. Once a stop has begun, `make` never runs.
void MakeForTheJob(const std::string& path, const std::function<bool()>& make,
                   const std::string& moved_from = {});

// Holds `folder` for the job running on this thread until it ends, so that no other job's stop,
// crash or failure takes it or the copies in it meanwhile (nio::HoldFolder). False where no folder
// is there once held, as when another job's end removed it meanwhile: the caller makes it again.
// True without a job on this thread.
bool HoldForTheJob(const std::string& folder);

// Notes the file at `path`, where one is, as `named` ("the res_path PATH") in `role` for the job
// running on this thread, so that none of its outputs takes the file's place (JobDrafts::Finish)
// and no copy takes an input's (NotedForTheJob). Nothing without a job on this thread.
void NoteForTheJob(const std::string& path, JobFileRole role, std::string named);
// How the running job noted the file at `path` in `role`, or null.
const std::string* NotedForTheJob(const std::string& path, JobFileRole role);

}  // namespace brevane::docs::converter
