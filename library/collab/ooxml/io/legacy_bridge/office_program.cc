#include "collab/ooxml/io/legacy_bridge/office_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs::cfb {
namespace {

constexpr std::string_view kMissingProgram =
    "The legacy converter is not installed, so legacy files cannot be imported. Install "
    "libreoffice-writer-nogui, libreoffice-calc-nogui and libreoffice-impress-nogui, or name its "
    "soffice program in DOC_CONVERT_SOFFICE.";

struct Target {
  std::string_view extension;  // Of the copy the program reads.
  std::string_view filter;     // What it writes.
  std::string_view output;
  ooxml::crypt::IOFileType type;
};

const Target& TargetOf(LegacyKind kind) {
  static const Target kTargets[] = {
      {".doc", "docx:MS Word 2007 XML", "source.docx", ooxml::crypt::kDocx},
      {".xls", "xlsx:Calc MS Excel 2007 XML", "source.xlsx", ooxml::crypt::kXlsx},
      {".ppt", "pptx:Impress MS PowerPoint 2007 XML", "source.pptx", ooxml::crypt::kPptx},
  };
  return kTargets[static_cast<size_t>(kind)];
}

// The profile's settings: no macro runs, and no link is updated from outside the file.
constexpr std::string_view kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Writer/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>1</value></prop></item>
</oor:items>
)";

bool IsExecutable(const std::string& path) {
  return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// A file URL of an absolute path, with every byte that is not plainly safe escaped.
std::string FileUrl(std::string_view path) {
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("/._-~").find(c) != std::string_view::npos) {
      url += c;
    } else {
      url += Format("%{:02X}", static_cast<unsigned>(byte));
    }
  }
  return url;
}

// The clock ticks of CPU time that the process of the /proc entry `name` has used, its reaped
// children's included, when it belongs to the process group `group`; 0 otherwise.
uint64_t GroupMemberTicks(const char* name, pid_t group) {
  const std::string stat_path = Format("/proc/{}/stat", name);
  const int file = open(stat_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char buffer[1024];
  const ssize_t size = read(file, buffer, sizeof(buffer) - 1);
  close(file);
  if (size <= 0) return 0;
  // The name may hold anything, and ends at the last ')'. The fields after it: the state, the
  // parent, the group (5th), ..., the user and system times (14th, 15th) and those of the reaped
  // children (16th, 17th).
  std::string_view line(buffer, static_cast<size_t>(size));
  const size_t name_end = line.rfind(')');
  if (name_end == std::string_view::npos) return 0;
  line.remove_prefix(name_end + 1);
  uint64_t fields[18] = {};
  for (int field = 3; field <= 17 && !line.empty(); ++field) {
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const size_t space = std::min(line.find(' '), line.size());
    if (field != 3) {
      static_cast<void>(std::from_chars(line.data(), line.data() + space, fields[field]));
    }
    line.remove_prefix(space);
  }
  if (static_cast<pid_t>(fields[5]) != group) return 0;
  return fields[14] + fields[15] + fields[16] + fields[17];
}

// The CPU time that the processes of the group `group` have used so far, in clock ticks, or
// nothing when /proc cannot be read.
std::optional<uint64_t> GroupTicks(pid_t group) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return std::nullopt;
  uint64_t ticks = 0;
  while (const dirent* entry = readdir(processes)) {
    if (std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) {
      ticks += GroupMemberTicks(entry->d_name, group);
    }
  }
  closedir(processes);
  return ticks;
}

// Waits until the program `pid`, the leader of its process group, ends (kConvertSuccess, leaving
// it to be reaped), the group's processes use no CPU time for the idle limit (kConvertStalled), the
// time limit is up (kConvertTimedOut) or the program cannot be waited for (kConvertFailure).
CfbConvertResult AwaitEnd(pid_t pid, const OfficeProgramOptions& options) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kPoll = std::chrono::milliseconds(20);
  constexpr auto kSample = std::chrono::seconds(1);
  const auto start = Clock::now();
  auto next_sample = start + kSample;
  auto busy_at = start;
  std::optional<uint64_t> ticks;
  for (;;) {
    siginfo_t info{};
    const int waited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (waited == 0 && info.si_pid == pid) return kConvertSuccess;
    if (waited < 0 && errno != EINTR) return kConvertFailure;
    const auto now = Clock::now();
    if (now - start >= options.time_limit) {
      kLogger.E("The legacy converter took longer than {} ms and was stopped.",
                options.time_limit.count());
      return kConvertTimedOut;
    }
    if (now >= next_sample) {
      next_sample = now + kSample;
      const std::optional<uint64_t> used = GroupTicks(pid);
      // Where /proc cannot be read, only the time limit ends the program.
      if (!used || used != ticks) busy_at = now;
      ticks = used;
      if (now - busy_at >= options.idle_limit) {
        kLogger.E("The legacy converter used no CPU time for {} ms and was stopped.",
                  options.idle_limit.count());
        return kConvertStalled;
      }
    }
    std::this_thread::sleep_for(kPoll);
  }
}

// Runs `argv` in a process group of its own, without a shell and with no descriptor but the
// standard three, and kills the group once the program ends, once its processes have used no CPU
// time for `idle_limit`, or once `time_limit` is up; the program itself is always reaped.
// Answers kConvertSuccess when it ended of itself with status 0, kConvertStalled or
// kConvertTimedOut when it was killed at a limit, and kConvertFailure otherwise.
CfbConvertResult Run(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::string& log,
                     const OfficeProgramOptions& options) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& item : environment) env.push_back(const_cast<char*>(item.c_str()));
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The program counts on the descriptors that the limit on open files leaves it, and a descriptor
  // of the job is none of its business.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int spawned = 0;
  // A stop of the process kills the group too, until it has been reaped.
  const nio::StopTicket ticket = nio::KillOnStop([&] {
    spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), env.data());
    return spawned == 0 ? pid : 0;
  });
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    kLogger.E("Cannot start the legacy converter {}: error {}", argv[0], spawned);
    return kConvertFailure;
  }

  // The program is reaped only after its group has been killed, so that the group's number cannot
  // have passed to another process by then.
  const CfbConvertResult outcome = AwaitEnd(pid, options);
  kill(-pid, SIGKILL);
  nio::ForgetForStop(ticket);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (outcome != kConvertSuccess) return outcome;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kConvertSuccess : kConvertFailure;
}

}  // namespace

OfficeProgramConverter::OfficeProgramConverter(OfficeProgramOptions options)
    : options_(std::move(options)) {}

std::string OfficeProgramConverter::FindProgram() const {
  if (!options_.program.empty()) return IsExecutable(options_.program) ? options_.program : "";
  if (const char* named = std::getenv(kOfficeProgramVariable); named != nullptr && *named) {
    return IsExecutable(named) ? named : "";
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (!folder.empty()) {
      const std::string candidate = std::string(folder) + "/soffice";
      if (IsExecutable(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return "";
}

CfbConvertResult OfficeProgramConverter::Convert(LegacyKind kind, const std::string& source,
                                                 const std::string& work_folder,
                                                 const std::string& output) {
  const std::string program = FindProgram();
  if (program.empty()) {
    kLogger.E(kMissingProgram);
    return kConvertNoConverter;
  }
  struct rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kOfficeProgramDescriptors) {
    return kConvertTooFewFiles;
  }
  const Target& target = TargetOf(kind);
  const nio::FileSystem fs = nio::GetLocalFileSystem();
  const nio::Path work(work_folder);
  // The program sees neither the file's name nor its folder: a name may look like an option.
  const nio::Path input = work / ("source" + std::string(target.extension));
  const nio::Path out = work / "out";
  const nio::Path temporary = work / "tmp";
  const nio::Path profile = work / "profile";
  if (const ErrorOr<size_t> copied = fs.Copy(
          nio::Path(source), input,
          {.link_option = nio::LinkOption::kFollowLinks, .copy_mode = nio::CopyMode::kContentOnly});
      !copied.ok()) {
    // A job that holds all the files that its limit lets it open can still open the source
    // alone, but not the copy beside it.
    return copied.code() == EMFILE || copied.code() == ENFILE ? kConvertOutOfFiles
                                                              : kConvertNotCompoundFile;
  }
  for (const nio::Path& folder : {out, temporary, profile / "user"}) {
    if (!fs.NewDirectory(folder, {.recursive = nio::RecursiveOption::kRecursive}).ok()) {
      return kConvertCannotWrite;
    }
  }
  if (!nio::WriteFileAtomically(profile / "user" / "registrymodifications.xcu", kProfileSettings)
           .ok()) {
    return kConvertCannotWrite;
  }

  const char* path = std::getenv("PATH");
  const std::vector<std::string> environment = {
      "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
      "HOME=" + work.text(),
      "TMPDIR=" + temporary.text(),
      "LANG=C.UTF-8",
      "SAL_USE_VCLPLUGIN=svp",
  };
  const std::vector<std::string> argv = {
      program,        "-env:UserInstallation=" + FileUrl(profile.text()),
      "--headless",   "--invisible",
      "--nologo",     "--nodefault",
      "--norestore",  "--nolockcheck",
      "--convert-to", std::string(target.filter),
      "--outdir",     out.text(),
      input.text(),
  };
  if (const CfbConvertResult ran = Run(argv, environment, (work / "log").text(), options_);
      ran != kConvertSuccess) {
    return ran;
  }

  // It says nothing of what it could not read: only a package of the right kind counts.
  const nio::Path converted = out / std::string(target.output);
  if (ooxml::crypt::ReadFileType(converted.text()) != target.type) {
    kLogger.E("The legacy converter made no package of the file.");
    return kConvertBadFormat;
  }
  const nio::Path destination(output);
  if (!fs.Move(converted, destination, {.exist_option = nio::ExistOption::kReplaceIfExists}).ok() &&
      !fs.Copy(converted, destination,
               {.exist_option = nio::ExistOption::kReplaceIfExists,
                .copy_mode = nio::CopyMode::kContentOnly})
           .ok()) {
    return kConvertCannotWrite;
  }
  return kConvertSuccess;
}

}  // namespace brevane::docs::cfb
