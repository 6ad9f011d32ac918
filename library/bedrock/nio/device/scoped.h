#pragma once

#include <memory>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"

namespace brevane::docs::nio {

// Closes a device when it goes away itself.
template <typename Device>
class ScopedDevice {
 public:
  explicit ScopedDevice(DeviceHandle<Device> inner) : inner_(std::move(inner)) {}
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;
  ~ScopedDevice() { static_cast<void>(inner_.Close()); }

 private:
  DeviceHandle<Device> inner_;
};

using ScopedInputDevice = ScopedDevice<SyncInputDevice>;
using ScopedOutputDevice = ScopedDevice<SyncOutputDevice>;
using ScopedRandomAccessInputDevice = ScopedDevice<RandomAccessInputDevice>;
using ScopedRandomAccessOutputDevice = ScopedDevice<RandomAccessOutputDevice>;

// Returns a handle to the same device that closes it when its last copy goes away. Nobody hears if
// that fails, so a writer still calls Close itself on the path of success.
template <typename Device>
DeviceHandle<Device> Scoped(const DeviceHandle<Device>& handle) {
  const auto scope = std::make_shared<ScopedDevice<Device>>(handle);
  return DeviceHandle<Device>(std::shared_ptr<Device>(scope, handle.device().get()));
}

// The same for the result of opening a device; a failure passes through.
template <typename Device>
ErrorOr<DeviceHandle<Device>> Scoped(const ErrorOr<DeviceHandle<Device>>& opened) {
  RETURN_IF_ERROR(opened);
  return Scoped(*opened);
}

}  // namespace brevane::docs::nio
