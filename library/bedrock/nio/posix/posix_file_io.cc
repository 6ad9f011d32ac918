/*
 * Reads and writes files through readv and writev, straight into and out of a Buffer's blocks. A
 * path is opened into a descriptor, which a device owns and a shared handle keeps alive;
 * PosixDevice does the closing and seeking for both directions, and its two subclasses move the
 * data. Closing leaves a marker in place of the descriptor, which reading, writing, flushing and
 * seeking check first, so they fail on a closed device instead of using a stale number.
 */
#include "bedrock/nio/posix/posix_file_io.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio::posix {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kClosed = -1;

// Bounds the room that one system call reserves, so that callers may ask for more than there is.
constexpr int64_t kLargestRead = 16 * kSegmentSize;

template <typename Range>
std::vector<iovec> ToIoVectors(const std::vector<Range>& ranges) {
  // readv and writev reject more than IOV_MAX entries. Ranges past that are dropped here, and
  // Write's loop fetches them again in a later round.
  std::vector<iovec> vectors(std::min<size_t>(ranges.size(), IOV_MAX));
  for (size_t i = 0; i < vectors.size(); ++i) {
    vectors[i] = {const_cast<char*>(ranges[i].data), static_cast<size_t>(ranges[i].size)};
  }
  return vectors;
}

// What the two devices share: the descriptor and its position.
template <typename Device>
class PosixDevice : public Device {
 public:
  explicit PosixDevice(int fd) : fd_(fd) {}
  PosixDevice(const PosixDevice&) = delete;
  PosixDevice& operator=(const PosixDevice&) = delete;
  ~PosixDevice() override { static_cast<void>(Close()); }

  ErrorOr<void> Close() final {
    // The field is marked closed before the result is known, so a second Close does nothing, even
    // after a failure. A retry could close a descriptor that has since been given to another file.
    if (fd_ != kClosed && ::close(std::exchange(fd_, kClosed)) != 0) return LastSystemCallError();
    return {};
  }

  ErrorOr<int64_t> Seek(Whence whence) final {
    switch (whence.origin) {
      case WhenceOrigin::kFromStart:
        CHECK_NOT_FALSE(whence.value >= 0, "Unable to seek backward from its start.");
        return PosixSeek(whence.value, SEEK_SET);
      case WhenceOrigin::kFromCurrent:
        return PosixSeek(whence.value, SEEK_CUR);
      case WhenceOrigin::kFromEnd:
        return PosixSeek(whence.value, SEEK_END);
    }
    return Position();
  }

  ErrorOr<int64_t> Position() final { return PosixSeek(0, SEEK_CUR); }

  // Measures by seeking to the end and back, so the position is moved in between and no other
  // thread may use the device meanwhile.
  ErrorOr<int64_t> Size() final {
    ASSIGN_OR_RETURN(const int64_t position, Position());
    ASSIGN_OR_RETURN(const int64_t end, PosixSeek(0, SEEK_END));
    RETURN_IF_ERROR(PosixSeek(position, SEEK_SET));
    return end;
  }

 protected:
  int fd() const { return fd_; }
  ErrorRef CheckOpen() const { return fd_ == kClosed ? BadIoDeviceError() : nullptr; }

 private:
  ErrorOr<int64_t> PosixSeek(int64_t offset, int origin) const {
    RETURN_IF_ERROR(CheckOpen());
    const off_t position = ::lseek(fd_, offset, origin);
    if (position < 0) return LastSystemCallError();
    return position;
  }

  int fd_;
};

class PosixInputDevice final : public PosixDevice<RandomAccessInputDevice> {
 public:
  using PosixDevice::PosixDevice;

  ErrorOr<int64_t> Read(Buffer buffer, int64_t count) override {
    RETURN_IF_ERROR(CheckOpen());
    if (count < 0) return InvalidByteCountError(count);
    int64_t total = 0;
    // A count of 0 skips the loop and returns 0, not the end-of-file error.
    while (total < count) {
      const int64_t wanted = std::min(count - total, kLargestRead);
      const std::vector<iovec> room = ToIoVectors(buffer.GetByteSinks(wanted));
      const ssize_t read = ::readv(fd(), room.data(), static_cast<int>(room.size()));
      // After some bytes, the end or the failure is left for the next call to meet.
      if (read <= 0 && total == 0) return read == 0 ? EndOfFileError() : LastSystemCallError();
      total += buffer.Commit(read);
      // A short read ends the call instead of asking again, which on a pipe or terminal could
      // block with bytes already in hand.
      if (read < wanted) break;
    }
    return total;
  }
};

class PosixOutputDevice final : public PosixDevice<RandomAccessOutputDevice> {
 public:
  using PosixDevice::PosixDevice;

  ErrorOr<int64_t> Write(Buffer buffer, int64_t count) override {
    RETURN_IF_ERROR(CheckOpen());
    if (count < 0) return InvalidByteCountError(count);
    count = std::min(count, buffer.Size());
    int64_t total = 0;
    // A full disk first shows as a short write; only the next call names the failure.
    while (total < count) {
      const std::vector<iovec> bytes = ToIoVectors(buffer.GetByteSources(count - total));
      const ssize_t written = ::writev(fd(), bytes.data(), static_cast<int>(bytes.size()));
      // The error carries the bytes already written. If 300 were asked for and the disk filled up
      // after 100, it carries 100.
      if (written < 0) return LastSystemCallError()->With<int64_t>(total);
      if (written == 0) break;
      total += buffer.Consume(written);
    }
    return total;
  }

  ErrorOr<void> Flush() override { return CheckOpen(); }
};

template <typename Handle, typename Device>
ErrorOr<Handle> Open(const Path& path, int flags, Whence start) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return LastSystemCallError();
  // The handle takes the descriptor before the seek, so a failed seek closes it on return.
  Handle handle(std::make_shared<Device>(fd));
  // Starting at 0 needs no seek, which lets files that cannot seek, such as pipes, be opened.
  if (start.value != 0 || start.origin != WhenceOrigin::kFromStart) {
    RETURN_IF_ERROR(handle.Seek(start));
  }
  return handle;
}

}  // namespace

ErrorOr<RandomAccessSource> PosixOpenRead(const Path& path, const ReadOptions& options) {
  return Open<RandomAccessSource, PosixInputDevice>(path, O_RDONLY, options.start);
}

ErrorOr<RandomAccessSink> PosixOpenWrite(const Path& path, const WriteOptions& options) {
  int flags = O_WRONLY;
  if (options.create == CreateOption::kCreateIfMissing) flags |= O_CREAT;
  if (options.write_mode == WriteMode::kTruncate) flags |= O_TRUNC;
  if (options.write_mode == WriteMode::kAppend) flags |= O_APPEND;
  const bool seeks = options.start.value != 0 && options.start.origin != WhenceOrigin::kFromStart;
  return Open<RandomAccessSink, PosixOutputDevice>(path, flags, seeks ? options.start : Whence());
}

// The kernel checks for the name and creates the file in one step, so of two callers racing for it
// just one succeeds.
ErrorOr<RandomAccessSink> PosixCreateNew(const Path& path) {
  return Open<RandomAccessSink, PosixOutputDevice>(path, O_WRONLY | O_CREAT | O_EXCL, Whence());
}

}  // namespace brevane::docs::nio::posix
