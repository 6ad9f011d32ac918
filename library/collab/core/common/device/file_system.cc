/*
 * Passes file operations on to the local file system and, where a locator names a device for the
 * path, asks that device's restriction before adding to it and reports the change in bytes
 * afterwards. RegulatedFileSystem looks the device up per call; the device opens sinks wrapped in
 * a MonitoredDevice, which holds the device's meter and reports to it at Close. Restriction checks
 * here ask about 0 bytes, because the final amount is not known before the operation.
 */
#include "collab/core/common/device/file_system.h"

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::core::device {
namespace {

using nio::GetLocalFileSystem;

constexpr Logger kLogger{"RegulatedFileSystem"};
constexpr auto kDiskSize = DeviceResourceUsageType::DiskSize;

// What the two monitored sinks share: they forward everything and report once.
template <typename Device>
class MonitoredDevice : public Device {
 public:
  MonitoredDevice(std::shared_ptr<DeviceResourceMeter> meter, nio::DeviceHandle<Device> sink)
      : sink_(std::move(sink)), meter_(std::move(meter)) {}

  ErrorOr<int64_t> Write(nio::Buffer buffer, int64_t count) override {
    return sink_.Write(buffer, count);
  }
  ErrorOr<void> Flush() override { return sink_.Flush(); }

  ErrorOr<void> Close() override {
    // A second Close returns success without touching the sink, so the usage is reported once.
    if (std::exchange(closed_, true)) return {};
    // Usage has to be read before the sink closes, since MonitoredRandomSink asks the open sink
    // for its size. If that fails, nothing is reported, yet the sink is still closed and the usage
    // error is returned ahead of the result of closing.
    const ErrorOr<int64_t> usage = Usage();
    if (usage.ok() && meter_) meter_->AddUsage({kDiskSize, *usage}, /*record=*/true);
    ErrorOr<void> closed = sink_.Close();
    RETURN_IF_ERROR(usage);
    return closed;
  }

 protected:
  virtual ErrorOr<int64_t> Usage() = 0;

  const nio::DeviceHandle<Device> sink_;

 private:
  const std::shared_ptr<DeviceResourceMeter> meter_;
  bool closed_ = false;
};

class MonitoredSink final : public MonitoredDevice<nio::SyncOutputDevice> {
 public:
  using MonitoredDevice::MonitoredDevice;

  ErrorOr<int64_t> Write(nio::Buffer buffer, int64_t count) override {
    // Counts what callers hand in, before the sink answers: writes of 100 and 50 bytes make Close
    // report 150.
    written_ += count;
    return MonitoredDevice::Write(buffer, count);
  }

 private:
  ErrorOr<int64_t> Usage() override { return written_; }

  int64_t written_ = 0;
};

class MonitoredRandomSink final : public MonitoredDevice<nio::RandomAccessOutputDevice> {
 public:
  using MonitoredDevice::MonitoredDevice;

  ErrorOr<int64_t> Seek(nio::Whence whence) override { return sink_.Seek(whence); }
  ErrorOr<int64_t> Position() override { return sink_.Position(); }
  ErrorOr<int64_t> Size() override { return sink_.Size(); }

 private:
  // The file's size, not a sum of writes, because a caller can seek back: writing 100 bytes to a
  // new file and then the same 100 again reports 100.
  ErrorOr<int64_t> Usage() override { return Size(); }
};

}  // namespace

// `total` is added to and never reset, and it keeps what was summed when the walk ends in an
// error. Entries that carry an error are skipped and the walk goes on.
ErrorOr<size_t> AddDirectorySize(const nio::Path& directory, int64_t& total) {
  return GetLocalFileSystem().WalkDirectory(
      directory, [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
        if (stage == nio::VisitStage::kVisitFile && entry.type != nio::FileKind::kDirectory &&
            entry.error.ok()) {
          total += entry.size;
        }
        return nio::VisitAction::kContinue;
      });
}

int64_t GetPathSize(const nio::Path& path) {
  const auto status = GetLocalFileSystem().GetFileStatus(path);
  if (!status.ok() || !status->Exists()) return 0;
  if (status->type != nio::FileKind::kDirectory) return status->size;
  int64_t total = 0;
  // The walk's result is dropped: after a failed walk the answer is the sum reached so far.
  static_cast<void>(AddDirectorySize(path, total));
  return total;
}

FileSystemMeter::FileSystemMeter(const nio::Path& folder,
                                 std::shared_ptr<DeviceResourceMeter> parent)
    : DeviceResourceMeter(folder.text(), std::move(parent)) {
  const int64_t size = GetPathSize(folder);
  kLogger.D("Meter Id:{}, Init size to {}", GetID(), size);
  InitializeUsage({kDiskSize, size});
}

ErrorOr<nio::Sink> RegulatedWritableDevice::GetRegulatedSink(const nio::WriteOptions& options,
                                                             std::optional<bool> override_policy) {
  // Asks once, at opening; the sink's Write does not ask again, so a sink that was opened can
  // carry the usage past the restriction.
  RETURN_IF_ERROR(IsRestricted(0, override_policy));
  ASSIGN_OR_RETURN(nio::Sink sink, GetLocalFileSystem().OpenWrite(path_, options));
  // The sink shares ownership of the meter held at this moment, so it can still report when closed
  // after the device is gone.
  return nio::Sink(std::make_shared<MonitoredSink>(GetMeter(), std::move(sink)));
}

ErrorOr<nio::RandomAccessSink> RegulatedWritableDevice::GetRegulatedRandomAccessSink(
    const nio::WriteOptions& options, std::optional<bool> override_policy) {
  RETURN_IF_ERROR(IsRestricted(0, override_policy));
  ASSIGN_OR_RETURN(auto sink, GetLocalFileSystem().OpenWriteRandomly(path_, options));
  return nio::RandomAccessSink(std::make_shared<MonitoredRandomSink>(GetMeter(), std::move(sink)));
}

ErrorOr<size_t> RegulatedWritableDevice::Remove(const nio::RemoveOptions& options) {
  kLogger.D("Remove has meter:{}", GetMeter() != nullptr);
  if (GetMeter() == nullptr) return GetLocalFileSystem().Remove(path_, options);

  // Measured while the files still exist, as nothing can be measured after a successful removal.
  int64_t size = GetPathSize(path_);
  kLogger.D("Remove file size:{}", size);
  ErrorOr<size_t> removed = GetLocalFileSystem().Remove(path_, options);
  if (!removed.ok()) {
    kLogger.D("Remove failed, error:{}, file size:{}", removed, size);
    // What is left is subtracted to get what was freed: 300 bytes before and 120 after a partial
    // failure give 180, reported below as -180.
    size -= GetPathSize(path_);
    kLogger.D("Remove failed, removed file size:{}", size);
  }
  if (size != 0) UpdateUsage(-size);
  return removed;
}

ErrorOr<void> RegulatedWritableDevice::IsRestricted(int64_t size,
                                                    std::optional<bool> override_policy) const {
  return RequestIsRestricted({{kDiskSize, size}, override_policy});
}

void RegulatedWritableDevice::UpdateUsage(int64_t delta) {
  UpdateMeter({kDiskSize, delta}, /*record=*/true);
}

int64_t RegulatedWritableDevice::GetUsageRestriction() const {
  return GetMeter() ? GetMeter()->GetUsageRestriction(kDiskSize) : kNotMetered;
}

// Derived from the meter's remainder: a restriction of 1000 with 400 remaining gives 600. The null
// check comes first so that a missing meter's kNotMetered does not enter the subtraction.
int64_t RegulatedWritableDevice::GetCurrentUsage() const {
  if (GetMeter() == nullptr) return kNotMetered;
  return GetUsageRestriction() - GetMeter()->GetRemainingUsage(kDiskSize);
}

std::shared_ptr<RegulatedWritableDevice> RegulatedFileSystem::FindDevice(
    const nio::Path& path) const {
  // The local copy keeps the locator alive during GetDevice even if SetLocator replaces it on
  // another thread.
  const std::shared_ptr<Locator> locator = locator_.load();
  return locator ? locator->GetDevice(path) : nullptr;
}

ErrorOr<nio::Sink> RegulatedFileSystem::GetRegulatedSink(const nio::Path& path,
                                                         const nio::WriteOptions& options) const {
  const auto device = FindDevice(path);
  kLogger.D("GetRegulatedSink has fs:{}", device != nullptr);
  return device ? device->GetRegulatedSink(options, std::nullopt)
                : GetLocalFileSystem().OpenWrite(path, options);
}

ErrorOr<nio::RandomAccessSink> RegulatedFileSystem::GetRegulatedRandomAccessSink(
    const nio::Path& path, const nio::WriteOptions& options) const {
  const auto device = FindDevice(path);
  kLogger.D("GetRegulatedRandomAccessSink has fs:{}", device != nullptr);
  return device ? device->GetRegulatedRandomAccessSink(options, std::nullopt)
                : GetLocalFileSystem().OpenWriteRandomly(path, options);
}

ErrorOr<size_t> RegulatedFileSystem::Remove(const nio::Path& path,
                                            const nio::RemoveOptions& options) const {
  const auto device = FindDevice(path);
  kLogger.D("Remove has fs:{}", device != nullptr);
  return device ? device->Remove(options) : GetLocalFileSystem().Remove(path, options);
}

ErrorOr<size_t> RegulatedFileSystem::Move(const nio::Path& from, const nio::Path& to,
                                          const nio::MoveOptions& options) const {
  if (locator_.load() == nullptr) return GetLocalFileSystem().Move(from, to, options);
  const auto from_device = FindDevice(from);
  const auto to_device = FindDevice(to);
  kLogger.D("Move has from fs:{}, has to fs:{}", from_device != nullptr, to_device != nullptr);

  int64_t size = 0;
  if (from_device || to_device) {
    // Taken before the move, because a moved file is no longer at `from` to be measured; one
    // figure serves both reports.
    size = GetPathSize(from);
    kLogger.D("Move from file size:{}", size);
  }
  // Only the target can refuse, since the source only loses bytes. Without a target device the
  // default ErrorOr<void> counts as success.
  if (auto allowed = to_device ? to_device->IsRestricted(0, std::nullopt) : ErrorOr<void>();
      !allowed.ok()) {
    kLogger.D("Not allow to move to {}, reason:{}", to.text(), allowed);
    return std::move(allowed.error);
  }

  ErrorOr<size_t> moved = GetLocalFileSystem().Move(from, to, options);
  if (!moved.ok() || *moved == 0) {
    kLogger.D("Move failed or no file moved, error:{}, moved count:{}", moved, moved.GetOr(0u));
    return moved;
  }
  // Equal and opposite: when both devices report to one meter, 300 bytes moved give -300 and +300,
  // and the usage ends where it began.
  if (from_device) from_device->UpdateUsage(-size);
  if (to_device) to_device->UpdateUsage(size);
  return moved;
}

ErrorOr<size_t> RegulatedFileSystem::Copy(const nio::Path& from, const nio::Path& to,
                                          const nio::CopyOptions& options,
                                          const nio::CopyCallback& callback) const {
  const auto device = FindDevice(to);
  kLogger.D("Copy has to device:{}", device != nullptr);
  if (device == nullptr) return GetLocalFileSystem().Copy(from, to, options, callback);
  if (auto allowed = device->IsRestricted(0, std::nullopt); !allowed.ok()) {
    kLogger.D("Not allow to copy to {}, reason:{}", to.text(), allowed);
    return std::move(allowed.error);
  }

  // The wrapper below calls `inner` at whatever stage it is given, so a missing callback needs a
  // replacement.
  const nio::CopyCallback inner = callback ? callback : nio::SensitiveCopyCallback();
  int64_t bytes = 0;
  ErrorOr<size_t> copied = GetLocalFileSystem().Copy(
      from, to, options, [&](nio::CopyStage stage, const nio::CopyStatus& status) {
        // Only the post-copy stage is counted, so that a file's bytes are not added at several
        // stages: 40 and 60 there make 100. The inner callback's answer is returned unchanged.
        if (stage == nio::CopyStage::kPostCopy) bytes += status.copied;
        return inner(stage, status);
      });
  if (copied.ok()) {
    device->UpdateUsage(bytes);
  } else {
    kLogger.D("Copy failed, error:{}", copied);
  }
  return copied;
}

ErrorOr<size_t> RegulatedFileSystem::NewDirectory(const nio::Path& path,
                                                  const nio::NewDirectoryOptions& options) const {
  return GetLocalFileSystem().NewDirectory(path, options);
}

int64_t RegulatedFileSystem::GetUsageRestriction(const nio::Path& path) const {
  const auto device = FindDevice(path);
  kLogger.D("GetUsageRestriction has to device:{}", device != nullptr);
  return device ? device->GetUsageRestriction() : kNotMetered;
}

int64_t RegulatedFileSystem::GetCurrentUsage(const nio::Path& path) const {
  const auto device = FindDevice(path);
  kLogger.D("GetCurrentUsage has to device:{}", device != nullptr);
  return device ? device->GetCurrentUsage() : kNotMetered;
}

std::shared_ptr<RegulatedFileSystem> GetGlobalRegulatedFileSystem() {
  // Allocated once and never deleted, so it can still be used while other static objects are
  // destroyed at exit. Callers share the one instance, so SetLocator on it affects them all.
  static const auto* const global = new auto(std::make_shared<RegulatedFileSystem>());
  return *global;
}

}  // namespace brevane::docs::core::device
