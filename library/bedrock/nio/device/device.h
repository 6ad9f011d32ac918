#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"

// Devices are where bytes come from and go to; handles (Source, Sink and their random-access forms)
// are how they are passed around. All calls are synchronous, and one thread drives a device at a
// time.

namespace brevane::docs::nio {

inline constexpr ErrorConst IoDeviceAlreadyClosedError{9, "device already closed"};

enum class WhenceOrigin : int32_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// A seek target. Counted from the start, `value` must not be negative.
struct Whence {
  int64_t value = 0;
  WhenceOrigin origin = WhenceOrigin::kFromStart;
};

class SyncDevice {
 public:
  virtual ~SyncDevice() = default;

  // Releases what the device holds. Closing again succeeds and does nothing.
  virtual ErrorOr<void> Close() = 0;
};

class SyncInputDevice : public SyncDevice {
 public:
  // Appends between 1 and `count` bytes to `buffer` and returns how many. The end of the data is
  // EndOfFileError, never a count of 0.
  virtual ErrorOr<int64_t> Read(Buffer buffer, int64_t count) = 0;
};

class SyncOutputDevice : public SyncDevice {
 public:
  // Takes up to `count` bytes from the front of `buffer` and returns how many.
  virtual ErrorOr<int64_t> Write(Buffer buffer, int64_t count) = 0;

  // Pushes everything accepted so far down to the next layer.
  virtual ErrorOr<void> Flush() = 0;
};

class RandomAccess {
 public:
  virtual ~RandomAccess() = default;

  // Returns the new position, counted from the start.
  virtual ErrorOr<int64_t> Seek(Whence whence) = 0;
  virtual ErrorOr<int64_t> Position() = 0;
  virtual ErrorOr<int64_t> Size() = 0;
};

class RandomAccessInputDevice : public SyncInputDevice, public RandomAccess {};
class RandomAccessOutputDevice : public SyncOutputDevice, public RandomAccess {};

// A shared reference to a device, offering that device's operations. Copies drive the same device.
// Dropping the last one does not call Close: see Scoped. An empty handle fails every operation.
template <typename Device>
class DeviceHandle {
  static constexpr bool kInput = std::derived_from<Device, SyncInputDevice>;
  static constexpr bool kOutput = std::derived_from<Device, SyncOutputDevice>;
  static constexpr bool kRandomAccess = std::derived_from<Device, RandomAccess>;

 public:
  DeviceHandle() = default;
  explicit DeviceHandle(std::shared_ptr<Device> device) : device_(std::move(device)) {}

  // A random-access handle serves wherever a plain one is asked for.
  template <std::derived_from<Device> Derived>
  DeviceHandle(const DeviceHandle<Derived>& other)  // NOLINT(google-explicit-constructor)
      : device_(other.device()) {}

  const std::shared_ptr<Device>& device() const { return device_; }

  ErrorOr<void> Close() const { return device_ ? device_->Close() : NoDevice(); }

  ErrorOr<int64_t> Read(const Buffer& buffer, int64_t count) const
    requires kInput
  {
    return device_ ? device_->Read(buffer, count) : NoDevice();
  }

  ErrorOr<int64_t> Write(const Buffer& buffer, int64_t count) const
    requires kOutput
  {
    return device_ ? device_->Write(buffer, count) : NoDevice();
  }

  ErrorOr<void> Flush() const
    requires kOutput
  {
    return device_ ? device_->Flush() : NoDevice();
  }

  ErrorOr<int64_t> Seek(Whence whence) const
    requires kRandomAccess
  {
    return device_ ? device_->Seek(whence) : NoDevice();
  }

  ErrorOr<int64_t> Position() const
    requires kRandomAccess
  {
    return device_ ? device_->Position() : NoDevice();
  }

  ErrorOr<int64_t> Size() const
    requires kRandomAccess
  {
    return device_ ? device_->Size() : NoDevice();
  }

 private:
  static ErrorRef NoDevice() {
    return kRandomAccess ? BadIoDeviceError() : IoDeviceAlreadyClosedError();
  }

  std::shared_ptr<Device> device_;
};

using Source = DeviceHandle<SyncInputDevice>;
using Sink = DeviceHandle<SyncOutputDevice>;
using RandomAccessSource = DeviceHandle<RandomAccessInputDevice>;
using RandomAccessSink = DeviceHandle<RandomAccessOutputDevice>;

// Whether a failed read merely met the end of the data.
template <typename T>
bool IsEndOfFile(const ErrorOr<T>& result) {
  return result.code() == EndOfFileError.code;
}

// The error for a negative byte count.
ErrorRef InvalidByteCountError(int64_t count);

// Writes the first `count` bytes of `buffer`, in as many calls as the sink needs. A failure also
// holds the count written.
ErrorOr<int64_t> WriteAll(const Sink& sink, const Buffer& buffer, int64_t count);

}  // namespace brevane::docs::nio
