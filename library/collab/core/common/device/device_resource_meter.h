#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/designpattern/thread_safe_subject.h"
#include "collab/core/common/device/device_resource_policy.h"

namespace brevane::docs::core {

// The host's store of usage. It is called under the meter's lock and must not call back.
class UsageRecorder {
 public:
  virtual ~UsageRecorder() = default;

  virtual void RecordUsage(const std::string& meter_id,
                           const std::vector<DeviceResourceUsage>& usages) = 0;
  virtual void ResetRecordedUsage(const std::string& meter_id, DeviceResourceUsageType type) = 0;
};

// Keeps a running total per usage type and compares it with a policy. Meters form a tree: usage is
// added to every ancestor too, and their limits apply here. Every change that may raise a total
// announces every limit that is reached, again. Thread-safe; nothing here fails.
class DeviceResourceMeter : public designpattern::Listener<UsageAlert>,
                            public std::enable_shared_from_this<DeviceResourceMeter> {
 public:
  using AlertListener = designpattern::Listener<UsageAlert>;

  // `parent` may be null. Its alerts are passed on only after SetParent.
  DeviceResourceMeter(std::string id, std::shared_ptr<DeviceResourceMeter> parent);

  const std::string& GetID() const { return id_; }

  // No usage moves with the link. A shared pointer must own this meter.
  void SetParent(std::shared_ptr<DeviceResourceMeter> parent);
  std::shared_ptr<DeviceResourceMeter> GetParent() const;

  virtual void SetPolicy(const DeviceResourcePolicy& policy);
  DeviceResourcePolicy GetPolicy() const;

  // The recorder hears of positive amounts that are flushed while recording is on.
  void SetRecorder(std::shared_ptr<UsageRecorder> recorder);
  void SetRecordUsage(bool record);
  bool ShouldRecord(bool flag, int64_t amount) const;
  void FlushUsage(const DeviceResourceUsage& usage);

  // Sets the total and adds all of it to the parent.
  void InitializeUsage(const DeviceResourceUsage& usage);
  // Adds to the total. With `record`, the amount is also flushed.
  virtual void AddUsage(const DeviceResourceUsage& usage, bool record);
  // Sets the total; the parent and the recorder get the difference.
  virtual void RefreshUsage(const DeviceResourceUsage& usage, bool record);
  // Sets the total to 0 and announces that.
  virtual void ResetUsage(DeviceResourceUsageType type);

  // The least over this meter and its ancestors; INT64_MAX if none has a restriction.
  virtual int64_t GetRemainingUsage(DeviceResourceUsageType type) const;
  virtual int64_t GetUsageRestriction(DeviceResourceUsageType type) const;

  // Whether `usage` more would reach the level here or on an ancestor. A meter that has no total
  // of the type yet never has.
  virtual bool ReachedAlertWithUsage(const DeviceResourceUsage& usage) const;
  virtual bool ReachedRestrictedWithUsage(const DeviceResourceUsage& usage) const;
  virtual bool ReachedAlert(DeviceResourceUsageType type) const;
  virtual bool ReachedRestricted(DeviceResourceUsageType type) const;

  // A listener is listed once and held weakly. It hears at once of limits already reached.
  void RegisterUsageAlert(const std::shared_ptr<AlertListener>& listener);
  void UnRegisterUsageAlert(const std::shared_ptr<AlertListener>& listener);

  // Passes an alert of the parent on to this meter's listeners.
  void Notify(std::shared_ptr<UsageAlert> alert) override;

 private:
  bool ReachesOwnLevel(const DeviceResourceUsage& usage,
                       int64_t DeviceResourceUsageRequirement::* level) const;
  bool ShouldRecordLocked(int64_t amount) const;
  void CheckCurrentUsage();

  const std::string id_;
  designpattern::ThreadSafeSubject<UsageAlert> subject_;

  mutable std::mutex mutex_;  // never held while a parent or a listener is called
  std::shared_ptr<DeviceResourceMeter> parent_;
  std::shared_ptr<UsageRecorder> recorder_;
  bool record_usage_ = true;
  DeviceResourcePolicy policy_;
  std::map<DeviceResourceUsageType, int64_t> usage_;
};

}  // namespace brevane::docs::core
