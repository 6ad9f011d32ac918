// The local file system with disk usage metered and restricted per device.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/common/device/device_resource.h"
#include "collab/core/common/device/device_resource_meter.h"

namespace brevane::docs::core::device {

// The bytes of a file, or of all files below a directory. What cannot be read counts 0.
int64_t GetPathSize(const nio::Path& path);

// The same for a directory, adding to `total`; returns how the walk went.
ErrorOr<size_t> AddDirectorySize(const nio::Path& directory, int64_t& total);

// The answer of a usage query for a path that no meter covers.
inline constexpr int64_t kNotMetered = -1;

// A meter named after a folder, whose disk usage starts at that folder's size.
class FileSystemMeter : public DeviceResourceMeter {
 public:
  FileSystemMeter(const nio::Path& folder, std::shared_ptr<DeviceResourceMeter> parent);
};

// One path on a metered device.
class RegulatedWritableDevice : public DeviceResource {
 public:
  explicit RegulatedWritableDevice(nio::Path path) : path_(std::move(path)) {}

  DeviceResourceType GetType() const override { return DeviceResourceType::kWritableDevice; }
  std::string GetID() const override { return path_.text(); }

  // Both refuse once the restriction is reached. When closed, and only then, the first sink
  // reports the bytes handed to it and the second the size of the file.
  ErrorOr<nio::Sink> GetRegulatedSink(const nio::WriteOptions& options,
                                      std::optional<bool> override_policy);
  ErrorOr<nio::RandomAccessSink> GetRegulatedRandomAccessSink(const nio::WriteOptions& options,
                                                              std::optional<bool> override_policy);

  // Reports the bytes freed, also after a partial failure.
  ErrorOr<size_t> Remove(const nio::RemoveOptions& options);

  // Fails if `size` more bytes would reach the restriction and the policy refuses.
  ErrorOr<void> IsRestricted(int64_t size, std::optional<bool> override_policy) const;
  void UpdateUsage(int64_t delta);

  // kNotMetered without a meter.
  int64_t GetUsageRestriction() const;
  int64_t GetCurrentUsage() const;

 private:
  const nio::Path path_;
};

// For a path on a device, refuses to add to it once its restriction is reached, and reports what
// was added or freed. For any other path it is exactly the local file system. Thread-safe.
class RegulatedFileSystem {
 public:
  class Locator {
   public:
    virtual ~Locator() = default;

    // The device for exactly `path`, or null.
    virtual std::shared_ptr<RegulatedWritableDevice> GetDevice(const nio::Path& path) = 0;
  };

  explicit RegulatedFileSystem(std::shared_ptr<Locator> locator = nullptr)
      : locator_(std::move(locator)) {}

  // Replaces the locator: later operations find their devices through it.
  void SetLocator(std::shared_ptr<Locator> locator) { locator_.store(std::move(locator)); }

  ErrorOr<nio::Sink> GetRegulatedSink(const nio::Path& path,
                                      const nio::WriteOptions& options) const;
  ErrorOr<nio::RandomAccessSink> GetRegulatedRandomAccessSink(
      const nio::Path& path, const nio::WriteOptions& options) const;
  ErrorOr<size_t> Remove(const nio::Path& path, const nio::RemoveOptions& options) const;
  ErrorOr<size_t> Move(const nio::Path& from, const nio::Path& to,
                       const nio::MoveOptions& options) const;
  ErrorOr<size_t> Copy(const nio::Path& from, const nio::Path& to, const nio::CopyOptions& options,
                       const nio::CopyCallback& callback = {}) const;
  ErrorOr<size_t> NewDirectory(const nio::Path& path,
                               const nio::NewDirectoryOptions& options) const;

  // In bytes, or kNotMetered.
  int64_t GetUsageRestriction(const nio::Path& path) const;
  int64_t GetCurrentUsage(const nio::Path& path) const;

 private:
  std::shared_ptr<RegulatedWritableDevice> FindDevice(const nio::Path& path) const;

  std::atomic<std::shared_ptr<Locator>> locator_;
};

// The process-wide instance, which has no locator.
std::shared_ptr<RegulatedFileSystem> GetGlobalRegulatedFileSystem();

}  // namespace brevane::docs::core::device
