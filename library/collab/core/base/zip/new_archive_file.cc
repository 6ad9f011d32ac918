#include "collab/core/base/zip/new_archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "bedrock/nio/local/stop_cleanup.h"

namespace brevane::docs::nio::zip {
namespace {

// How many names are tried before giving up on the folder.
constexpr int kNameAttempts = 100;
constexpr char kNameLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class NewArchiveFileState {
 public:
  explicit NewArchiveFileState(std::string path) : path_(std::move(path)) {
    zip_error_init(&error_);
  }
  ~NewArchiveFileState() {
    Discard();
    zip_error_fini(&error_);
  }

  static zip_int64_t Command(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    return static_cast<NewArchiveFileState*>(state)->Run(data, length, cmd);
  }

 private:
  zip_int64_t Fail(int code, int system_error) {
    zip_error_set(&error_, code, system_error);
    return -1;
  }

  zip_int64_t Run(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_STAT:
        // The archive is new, whatever `path` holds now.
        return Fail(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_BEGIN_WRITE:
        return Begin();
      case ZIP_SOURCE_WRITE:
        if (std::fwrite(data, 1, length, file_) != length) return Fail(ZIP_ER_WRITE, errno);
        return static_cast<zip_int64_t>(length);
      case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
        if (args == nullptr) return -1;
        // The seek writes out what is buffered first, and that write's failure, as a full disk
        // or a file-size limit gives, is the write's own.
        if (std::fflush(file_) != 0) return Fail(ZIP_ER_WRITE, errno);
        if (fseeko(file_, args->offset, args->whence) != 0) return Fail(ZIP_ER_SEEK, errno);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ftello(file_);
        return at < 0 ? Fail(ZIP_ER_TELL, errno) : at;
      }
      case ZIP_SOURCE_COMMIT_WRITE:
        return Commit();
      case ZIP_SOURCE_ROLLBACK_WRITE:
        Discard();
        return 0;
      case ZIP_SOURCE_REMOVE:
        if (::unlink(path_.c_str()) != 0) return Fail(ZIP_ER_REMOVE, errno);
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
      default:
        // Nothing is read: a new archive has nothing to read.
        return Fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // Opens the file beside `path`: with the mode of the file it replaces, unmasked, or else with
  // the default mode under the process's mask.
  zip_int64_t Begin() {
    struct stat replaced;
    const bool replaces = ::stat(path_.c_str(), &replaced) == 0;
    const mode_t mode = replaces ? replaced.st_mode & 07777 : 0666;
    unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                    static_cast<unsigned>(std::time(nullptr)) ^ ++attempts_made_;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = path_ + '.';
      for (int i = 0; i < 6; ++i) {
        seed = seed * 1103515245u + 12345u;
        name += kNameLetters[(seed >> 16) % (sizeof kNameLetters - 1)];
      }
      // A stop of the process removes the file, which it would otherwise leave half written.
      int fd = -1;
      int failure = 0;
      const StopTicket ticket = RemoveOnStop(name, [&] {
        fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        failure = errno;
        return fd >= 0;
      });
      if (fd < 0) {
        if (failure == EEXIST) continue;
        return Fail(ZIP_ER_TMPOPEN, failure);
      }
      written_ = std::move(name);
      stop_ticket_ = ticket;
      if ((replaces && ::fchmod(fd, mode) != 0) || (file_ = ::fdopen(fd, "w+b")) == nullptr) {
        failure = errno;
        ::close(fd);
        Discard();
        return Fail(ZIP_ER_TMPOPEN, failure);
      }
      return 0;
    }
    return Fail(ZIP_ER_TMPOPEN, EEXIST);
  }

  zip_int64_t Commit() {
    // On failure the file is removed here and forgotten: the rollback that follows must not remove
    // a file that has taken its name since.
    const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
    const int close_error = errno;
    if (!closed) {
      Discard();
      return Fail(ZIP_ER_WRITE, close_error);
    }
    if (::rename(written_.c_str(), path_.c_str()) != 0) {
      const int failure = errno;
      Discard();
      return Fail(ZIP_ER_RENAME, failure);
    }
    written_.clear();
    ForgetForStop(std::exchange(stop_ticket_, 0));
    return 0;
  }

  // Closes and removes the file being written, if there is one.
  void Discard() {
    if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
    if (!written_.empty()) ::unlink(written_.c_str());
    written_.clear();
    ForgetForStop(std::exchange(stop_ticket_, 0));
  }

  std::string path_;
  std::string written_;         // The file beside `path_` while it is written.
  StopTicket stop_ticket_ = 0;  // Its removal by a stop.
  FILE* file_ = nullptr;
  unsigned attempts_made_ = 0;
  zip_error_t error_;
};

}  // namespace

zip_source_t* NewArchiveFile(const std::string& path, zip_error_t* error) {
  auto* state = new NewArchiveFileState(path);
  zip_source_t* source = zip_source_function_create(&NewArchiveFileState::Command, state, error);
  if (source == nullptr) delete state;
  return source;
}

}  // namespace brevane::docs::nio::zip
