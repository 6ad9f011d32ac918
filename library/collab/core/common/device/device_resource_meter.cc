#include "collab/core/common/device/device_resource_meter.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger{"DeviceResourceMeter"};
constexpr int64_t kUnrestricted = std::numeric_limits<int64_t>::max();

template <typename Value>
const Value* Find(const std::map<DeviceResourceUsageType, Value>& map,
                  DeviceResourceUsageType type) {
  const auto found = map.find(type);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

DeviceResourceMeter::DeviceResourceMeter(std::string id,
                                         std::shared_ptr<DeviceResourceMeter> parent)
    : id_(std::move(id)), parent_(std::move(parent)) {}

void DeviceResourceMeter::SetParent(std::shared_ptr<DeviceResourceMeter> parent) {
  std::unique_lock lock(mutex_);
  const auto previous = std::exchange(parent_, parent);
  lock.unlock();

  kLogger.D("SetParent id:{}, parent changed:{}->{}", id_, previous ? previous->id_ : "",
            parent ? parent->id_ : "");
  if (previous) previous->UnRegisterUsageAlert(shared_from_this());
  if (parent) parent->RegisterUsageAlert(shared_from_this());
}

std::shared_ptr<DeviceResourceMeter> DeviceResourceMeter::GetParent() const {
  const std::lock_guard lock(mutex_);
  return parent_;
}

void DeviceResourceMeter::SetPolicy(const DeviceResourcePolicy& policy) {
  kLogger.D("SetPolicy id:{}, policy:{}", id_, policy.ToString());
  {
    const std::lock_guard lock(mutex_);
    policy_ = policy;
  }
  CheckCurrentUsage();
}

DeviceResourcePolicy DeviceResourceMeter::GetPolicy() const {
  const std::lock_guard lock(mutex_);
  return policy_;
}

void DeviceResourceMeter::SetRecorder(std::shared_ptr<UsageRecorder> recorder) {
  kLogger.D("SetRecorder id:{}", id_);
  const std::lock_guard lock(mutex_);
  recorder_ = std::move(recorder);
}

void DeviceResourceMeter::SetRecordUsage(bool record) {
  kLogger.D("SetRecordUsage id:{}, record:{}", id_, record);
  const std::lock_guard lock(mutex_);
  record_usage_ = record;
}

bool DeviceResourceMeter::ShouldRecord(bool flag, int64_t amount) const {
  const std::lock_guard lock(mutex_);
  return flag && ShouldRecordLocked(amount);
}

bool DeviceResourceMeter::ShouldRecordLocked(int64_t amount) const {
  return recorder_ != nullptr && record_usage_ && amount > 0;
}

void DeviceResourceMeter::FlushUsage(const DeviceResourceUsage& usage) {
  const std::lock_guard lock(mutex_);
  kLogger.D("FlushUsage id:{} record_usage:{}, type:{}, amount:{}", id_, record_usage_,
            ToString(usage.type), usage.amount);
  if (ShouldRecordLocked(usage.amount)) recorder_->RecordUsage(id_, {usage});
}

void DeviceResourceMeter::InitializeUsage(const DeviceResourceUsage& usage) {
  {
    const std::lock_guard lock(mutex_);
    usage_[usage.type] = usage.amount;
  }
  kLogger.D("Meter id:{}, Size initialized to {}", id_, usage.amount);
  if (const auto parent = GetParent()) parent->AddUsage(usage, /*record=*/false);
  CheckCurrentUsage();
}

void DeviceResourceMeter::AddUsage(const DeviceResourceUsage& usage, bool record) {
  if (const auto parent = GetParent()) parent->AddUsage(usage, /*record=*/true);
  std::unique_lock lock(mutex_);
  const int64_t total = usage_[usage.type] += usage.amount;
  lock.unlock();

  kLogger.D("Meter id:{}, Usage type:{}, Size changed {} -> {}", id_, ToString(usage.type),
            total - usage.amount, total);
  if (record) FlushUsage(usage);
  if (usage.amount >= 0) CheckCurrentUsage();
}

void DeviceResourceMeter::RefreshUsage(const DeviceResourceUsage& usage, bool record) {
  std::unique_lock lock(mutex_);
  const int64_t previous = std::exchange(usage_[usage.type], usage.amount);
  lock.unlock();

  kLogger.D("Meter id:{}, Usage type:{}, Size refreshed {} -> {}", id_, ToString(usage.type),
            previous, usage.amount);
  const DeviceResourceUsage difference = {usage.type, usage.amount - previous};
  if (record) FlushUsage(difference);
  if (const auto parent = GetParent()) parent->AddUsage(difference, /*record=*/true);
  CheckCurrentUsage();
}

void DeviceResourceMeter::ResetUsage(DeviceResourceUsageType type) {
  RefreshUsage({type, 0}, /*record=*/true);
  kLogger.D("Meter id:{}, Size reset to {}", id_, 0);

  UsageAlert alert = {.usage = {type, 0}, .usage_reset = true};
  {
    const std::lock_guard lock(mutex_);
    if (recorder_) recorder_->ResetRecordedUsage(id_, type);
    if (const auto* levels = Find(policy_.requirements, type)) {
      alert.restriction = levels->restriction;
      alert.alert = levels->alert;
    }
  }
  subject_.Notify(std::make_shared<UsageAlert>(alert));
}

int64_t DeviceResourceMeter::GetRemainingUsage(DeviceResourceUsageType type) const {
  const auto parent = GetParent();
  const int64_t above = parent ? parent->GetRemainingUsage(type) : kUnrestricted;
  const std::lock_guard lock(mutex_);
  const auto* levels = Find(policy_.requirements, type);
  const int64_t* total = Find(usage_, type);
  return levels ? std::min(above, levels->restriction - (total ? *total : 0)) : above;
}

int64_t DeviceResourceMeter::GetUsageRestriction(DeviceResourceUsageType type) const {
  const auto parent = GetParent();
  const int64_t above = parent ? parent->GetUsageRestriction(type) : kUnrestricted;
  const std::lock_guard lock(mutex_);
  const auto* levels = Find(policy_.requirements, type);
  return levels ? std::min(above, levels->restriction) : above;
}

bool DeviceResourceMeter::ReachedAlertWithUsage(const DeviceResourceUsage& usage) const {
  const auto parent = GetParent();
  return (parent && parent->ReachedAlertWithUsage(usage)) ||
         ReachesOwnLevel(usage, &DeviceResourceUsageRequirement::alert);
}

bool DeviceResourceMeter::ReachedRestrictedWithUsage(const DeviceResourceUsage& usage) const {
  const auto parent = GetParent();
  return (parent && parent->ReachedRestrictedWithUsage(usage)) ||
         ReachesOwnLevel(usage, &DeviceResourceUsageRequirement::restriction);
}

bool DeviceResourceMeter::ReachedAlert(DeviceResourceUsageType type) const {
  return ReachedAlertWithUsage({type, 0});
}

bool DeviceResourceMeter::ReachedRestricted(DeviceResourceUsageType type) const {
  return ReachedRestrictedWithUsage({type, 0});
}

bool DeviceResourceMeter::ReachesOwnLevel(const DeviceResourceUsage& usage,
                                          int64_t DeviceResourceUsageRequirement::* level) const {
  const std::lock_guard lock(mutex_);
  const auto* levels = Find(policy_.requirements, usage.type);
  const int64_t* total = Find(usage_, usage.type);
  return levels && total && usage.amount + *total >= levels->*level;
}

void DeviceResourceMeter::RegisterUsageAlert(const std::shared_ptr<AlertListener>& listener) {
  subject_.UnRegister(listener);
  subject_.Register(listener);
  CheckCurrentUsage();
}

void DeviceResourceMeter::UnRegisterUsageAlert(const std::shared_ptr<AlertListener>& listener) {
  subject_.UnRegister(listener);
}

void DeviceResourceMeter::Notify(std::shared_ptr<UsageAlert> alert) {
  kLogger.D("Notify alert: {}", alert->ToJson());
  subject_.Notify(alert);
}

void DeviceResourceMeter::CheckCurrentUsage() {
  std::unique_lock lock(mutex_);
  const auto requirements = policy_.requirements;
  const auto totals = usage_;
  lock.unlock();

  for (const auto& [type, levels] : requirements) {
    const int64_t* total = Find(totals, type);
    if (total == nullptr) continue;
    const bool restricted = *total >= levels.restriction;
    if (restricted) {
      kLogger.W("Meter id:{}, RefreshUsage restriction reached, usage:{}, type:{}, restriction:{}",
                id_, *total, ToString(type), levels.restriction);
    } else if (*total >= levels.alert) {
      kLogger.W("Meter id:{}, RefreshUsage alert reached, usage:{}, type:{}, alert:{}", id_, *total,
                ToString(type), levels.alert);
    } else {
      continue;
    }
    subject_.Notify(std::make_shared<UsageAlert>(
        UsageAlert{{type, *total}, levels.restriction, levels.alert, restricted}));
    if (restricted) return;
  }
}

}  // namespace brevane::docs::core
