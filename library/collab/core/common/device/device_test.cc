#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/common/device/file_system.h"

namespace brevane::docs::core::device {
namespace {

using ::testing::ElementsAre;
using enum DeviceResourceUsageType;
using enum DeviceResourcePolicyType;

struct Alerts final : DeviceResourceMeter::AlertListener, UsageRecorder {
  void Notify(std::shared_ptr<UsageAlert> alert) override {
    const char* kind = alert->usage_reset           ? "reset"
                       : alert->restriction_reached ? "limit"
                                                    : "alert";
    heard.push_back(Format("{} {} {}", kind, ToString(alert->usage.type), alert->usage.amount));
  }
  void RecordUsage(const std::string&, const std::vector<DeviceResourceUsage>& usages) override {
    recorded += usages.front().amount;
  }
  void ResetRecordedUsage(const std::string&, DeviceResourceUsageType) override { recorded = 0; }

  std::vector<std::string> heard;
  int64_t recorded = 0;
};

// Every path that holds "metered" is on one device.
struct OneDevice final : RegulatedFileSystem::Locator {
  std::shared_ptr<RegulatedWritableDevice> GetDevice(const nio::Path& path) override {
    if (path.text().find("metered") == std::string::npos) return nullptr;
    auto device = std::make_shared<RegulatedWritableDevice>(path);
    device->ActivateRestrictionWithMeter(meter, /*override_policy=*/false);
    return device;
  }

  const std::shared_ptr<DeviceResourceMeter> meter =
      std::make_shared<DeviceResourceMeter>("disk", nullptr);
};

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() { SetLogEnabled(false); }
};

TEST_F(DeviceTest, UsageFlowsUpAndAlertsFlowDown) {
  const auto parent = std::make_shared<DeviceResourceMeter>("parent", nullptr);
  const auto child = std::make_shared<DeviceResourceMeter>("child", nullptr);
  const auto alerts = std::make_shared<Alerts>();
  parent->SetPolicy({.requirements = {{DiskSize, {200, 100}}, {InboundTraffic, {50, 5}}}});
  parent->SetRecorder(alerts);
  child->SetPolicy({.requirements = {{DiskSize, {500, 400}}}});
  child->SetParent(parent);
  child->RegisterUsageAlert(alerts);
  child->RegisterUsageAlert(alerts);
  EXPECT_FALSE(child->ReachedRestrictedWithUsage({DiskSize, 1000})) << "no total yet";

  child->AddUsage({DiskSize, 99}, false);
  EXPECT_TRUE(child->ReachedAlertWithUsage({DiskSize, 1}));
  child->AddUsage({InboundTraffic, 5}, false);
  child->AddUsage({DiskSize, 1}, false);
  child->RefreshUsage({DiskSize, 300}, false);
  child->AddUsage({DiskSize, -10}, false);
  EXPECT_EQ(child->GetRemainingUsage(DiskSize), -90);
  child->ResetUsage(DiskSize);
  EXPECT_EQ(child->GetRemainingUsage(DiskSize), 200);
  EXPECT_EQ(alerts->recorded, 305);
  EXPECT_THAT(alerts->heard,
              ElementsAre("alert InboundTraffic 5", "alert DiskSize 100", "alert InboundTraffic 5",
                          "limit DiskSize 300", "reset DiskSize 0"));
}

TEST_F(DeviceTest, OverrideChoosesThePolicyType) {
  const auto meter = std::make_shared<DeviceResourceMeter>("m", nullptr);
  meter->SetPolicy({Fallback, NotRestricted, {{DiskSize, {200, 100}}}});
  meter->InitializeUsage({DiskSize, 199});
  const auto decide = [&](int64_t amount, std::optional<bool> asked, bool own) {
    return int(DeviceResourceRegulator::Evaluate({{DiskSize, amount}, asked}, own, meter));
  };
  EXPECT_THAT((std::vector{decide(0, {}, false), decide(1, {}, false), decide(1, {}, true),
                           decide(1, false, true), decide(1, true, false)}),
              ElementsAre(1, 2, 1, 2, 1));
  EXPECT_EQ(meter->GetPolicy().ToString(),
            "{type:Fallback,requirements:[{type:DiskSize,alert:100,restriction:200},]}");
  EXPECT_EQ((UsageAlert{{DiskSize, 250}, 200, 100, true}).ToJson(),
            R"({"alert":100,"restriction":200,"restriction_reached":true,)"
            R"("usage":{"amount":250,"type":1},"usage_reset":false})");
}

TEST_F(DeviceTest, FileSystemMetersEveryByteAndRefusesAtTheLimit) {
  const auto folder = nio::TemporaryDirectory::Create();
  const nio::Path metered = folder->path() / "metered", plain = folder->path() / "plain";
  const auto locator = std::make_shared<OneDevice>();
  locator->meter->SetPolicy({.requirements = {{DiskSize, {14, 14}}}});
  const RegulatedFileSystem fs(locator);
  const auto write = [](const nio::Sink& sink, const std::string& bytes) {
    return nio::WriteAll(sink, nio::Buffer::Wrap(bytes), bytes.size()).ok() && sink.Close().ok() &&
           sink.Close().ok();
  };
  ASSERT_TRUE(fs.NewDirectory(metered, {}).ok());
  ASSERT_TRUE(write(*fs.GetRegulatedSink(metered / "a", {}), "123"));
  ASSERT_TRUE(write(*fs.GetRegulatedRandomAccessSink(metered / "b", {}), "1234"));
  EXPECT_EQ(fs.GetCurrentUsage(metered), 7);
  EXPECT_EQ(fs.GetCurrentUsage(plain), kNotMetered);

  constexpr auto kRecursive = nio::RecursiveOption::kRecursive;
  const nio::Path copy = folder->path() / "metered-copy";
  ASSERT_TRUE(fs.Copy(metered, copy, {kRecursive}).ok());
  EXPECT_EQ(fs.GetCurrentUsage(metered), 14);
  EXPECT_EQ(fs.GetRegulatedSink(metered / "c", {}).code(), 86000);
  EXPECT_EQ(fs.Copy(metered / "a", metered / "c", {}).code(), 86000);
  EXPECT_EQ(fs.Move(metered / "a", metered / "c", {}).code(), 86000);

  ASSERT_TRUE(fs.Move(copy, plain, {}).ok());
  EXPECT_EQ(fs.GetCurrentUsage(metered), 7);
  ASSERT_TRUE(fs.Remove(metered, {kRecursive}).ok());
  const FileSystemMeter below(plain, locator->meter);
  EXPECT_EQ(fs.GetCurrentUsage(metered), 7) << "only what the new meter found";
}

}  // namespace
}  // namespace brevane::docs::core::device
