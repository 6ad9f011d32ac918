/*
 * Checks that the regulated manager forwards to a wrapped manager and meters what passes, with no
 * network involved. The fixture gives the regulated manager a meter that has limits and a
 * recorder; FakeManager answers in place of a client, and Recorded sums what the meter hands on.
 * The metering test compares two figures: the running usage from Running and the recorded amounts.
 * The fixture does not install FakeManager, so a test that needs it calls SetManager first.
 */
#include "collab/core/common/device/network.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/common/device/device_resource_meter.h"

namespace brevane::docs::core::device {
namespace {

using network::http::HttpMethod;
using network::http::HttpRequest;
using network::http::HttpResponse;
using network::http::Url;
using enum DeviceResourceUsageType;

// Answers at once, with a response or an error. It only looks at the recorder it is handed: the
// regulated manager that hands it over holds this one.
struct FakeManager final : network::http::RequestManager {
  std::shared_ptr<asio::io_context> GetIoContext() const override { return nullptr; }
  void CheckDeadlock() override {}
  int32_t Commit(const HttpRequest& request,
                 const network::http::ResponseCallback& callback) override {
    seen_recorder = request.data_usage_recorder;
    // Runs the callback before Commit returns, so tests can check its effects without waiting.
    callback(Answer());
    // An arbitrary task id; the tests expect it back from the regulated manager unchanged.
    return 7;
  }
  bool Cancel(int) override { return true; }
  void Clean() override {}
  ErrorOr<HttpResponse> ExecuteImmediately(const HttpRequest& request) override {
    seen_recorder = request.data_usage_recorder;
    return Answer();
  }
  void ClearConnectionPool() override { ++pool_cleared; }

  ErrorOr<HttpResponse> Answer() const {
    if (fail) return MakeError(17523, "http code is 404");
    // Success with a null response, which takes the path where no recorder is set on the response.
    return HttpResponse(nullptr);
  }

  bool fail = false;
  int pool_cleared = 0;
  std::weak_ptr<network::http::HttpDataUsageRecorder> seen_recorder;
};

struct Recorded final : UsageRecorder {
  void RecordUsage(const std::string&, const std::vector<DeviceResourceUsage>& usages) override {
    for (const DeviceResourceUsage& usage : usages) amounts[usage.type] += usage.amount;
  }
  // Resets are ignored, so `amounts` adds up over the whole test.
  void ResetRecordedUsage(const std::string&, DeviceResourceUsageType) override {}
  std::map<DeviceResourceUsageType, int64_t> amounts;
};

class RegulatedRequestManagerTest : public ::testing::Test {
 protected:
  RegulatedRequestManagerTest() {
    SetLogEnabled(false);
    // Running needs these limits, because it subtracts the remainder from kLimit.
    meter_->SetPolicy({.requirements = {{OutboundTraffic, {kLimit, kLimit}},
                                        {InboundTraffic, {kLimit, kLimit}}}});
    meter_->SetRecorder(recorded_);
    regulated_->ActivateRestrictionWithMeter(meter_, false);
  }

  int64_t Running(DeviceResourceUsageType type) const {
    // The meter is asked for its remainder, so usage is derived: 999,995 remaining means 5 in use.
    return kLimit - meter_->GetRemainingUsage(type);
  }

  static constexpr int64_t kLimit = 1'000'000;
  const std::shared_ptr<DeviceResourceMeter> meter_ =
      std::make_shared<DeviceResourceMeter>("traffic", nullptr);
  const std::shared_ptr<Recorded> recorded_ = std::make_shared<Recorded>();
  const std::shared_ptr<RegulatedRequestManager> regulated_ =
      std::make_shared<RegulatedRequestManager>();
  const std::shared_ptr<FakeManager> wrapped_ = std::make_shared<FakeManager>();
};

TEST_F(RegulatedRequestManagerTest, WithoutAManagerNothingPasses) {
  const HttpRequest request(Url("http://127.0.0.1:1/"), HttpMethod::kGet);
  bool called = false;
  EXPECT_EQ(regulated_->Commit(request, [&](const ErrorOr<HttpResponse>&) { called = true; }), -1);
  EXPECT_FALSE(called);
  const ErrorOr<HttpResponse> result = regulated_->ExecuteImmediately(request);
  // The code of InvalidArgumentError, which ExecuteImmediately uses here.
  EXPECT_EQ(result.code(), 22);
  EXPECT_EQ(result.error->message, "No request Manager");
  EXPECT_FALSE(regulated_->Cancel(1));
  EXPECT_EQ(regulated_->GetIoContext(), nullptr);
  regulated_->Clean();
  regulated_->ClearConnectionPool();
  EXPECT_EQ(regulated_->GetID(), "traffic");
  // A fresh manager has no meter, hence the empty id.
  EXPECT_EQ(std::make_shared<RegulatedRequestManager>()->GetID(), "");
}

TEST_F(RegulatedRequestManagerTest, MetersWhatPassesThrough) {
  regulated_->SetManager(wrapped_);
  HttpRequest request(Url("http://127.0.0.1:1/"), HttpMethod::kPost);
  request.SetBody("hello", "text/plain");
  bool recorder_on_response = false;
  EXPECT_EQ(regulated_->Commit(request,
                               [&](const ErrorOr<HttpResponse>& result) {
                                 // The response reports its total when it goes.
                                 recorder_on_response = result.ok();
                               }),
            7);
  EXPECT_TRUE(recorder_on_response);
  EXPECT_EQ(wrapped_->seen_recorder.lock(), regulated_);
  // The five bytes of "hello" reach both figures at once, because Commit reports with record set.
  EXPECT_EQ(Running(OutboundTraffic), 5);
  EXPECT_EQ(recorded_->amounts[OutboundTraffic], 5);

  // The synchronous way reports nothing at the start.
  ASSERT_TRUE(regulated_->ExecuteImmediately(request).ok());
  EXPECT_EQ(Running(OutboundTraffic), 5);

  regulated_->RecordReadDataBuffer(10);
  EXPECT_EQ(Running(InboundTraffic), 10);
  EXPECT_EQ(recorded_->amounts[InboundTraffic], 0);
  regulated_->RecordReadDataUsage(10);
  // The usage report hands the same 10 bytes to the recorder without adding them to the running
  // usage again, which would give 20.
  EXPECT_EQ(Running(InboundTraffic), 10);
  EXPECT_EQ(recorded_->amounts[InboundTraffic], 10);
  regulated_->RecordSentDataBuffer(3);
  // 5 from the body and 3 from the buffer report.
  EXPECT_EQ(Running(OutboundTraffic), 8);

  // A reached restriction still lets requests through; failures arrive unchanged.
  regulated_->RecordReadDataBuffer(kLimit);
  // The running inbound usage is now 1,000,010, past kLimit.
  wrapped_->fail = true;
  EXPECT_EQ(regulated_->ExecuteImmediately(request).code(), 17523);
  int code = 0;
  EXPECT_EQ(regulated_->Commit(request, [&](const ErrorOr<HttpResponse>& r) { code = r.code(); }),
            7);
  // The error passes through the lambda that Commit wraps around the callback, whose response step
  // is skipped on failure.
  EXPECT_EQ(code, 17523);
  regulated_->ClearConnectionPool();
  EXPECT_EQ(wrapped_->pool_cleared, 1);
  EXPECT_TRUE(regulated_->Cancel(3));
}

TEST(NetworkRegulatorTest, OneForTheProcess) {
  EXPECT_EQ(NetworkRegulator::GetNetworkRegulator(), NetworkRegulator::GetNetworkRegulator());
}

}  // namespace
}  // namespace brevane::docs::core::device
