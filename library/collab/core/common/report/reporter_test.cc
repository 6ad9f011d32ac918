/*
 * Drives a reporter through its public methods and inspects what reaches the delegate and the log.
 * The fixture captures both into vectors, so the tests can check the exact lines and their order.
 * Stages are fed as plain numbers, which allows values outside the enum's names. Times come from
 * the real clock, so the tests compare relations between recorded numbers rather than fixed
 * durations.
 */
#include "collab/core/common/report/reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Key;
using ::testing::Not;

class ReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogHandler([this](const Log& log) {
      if (log.level >= LogLevel::kError) errors_.push_back(log.message);
      return lines_.push_back(log.message), true;
    });
    reporter_.SetDelegate([this](const ReportEvent& event) { events_.push_back(event); });
  }
  // The handler captures the fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { SetLogHandler({}); }

  void ReportStages(const std::vector<int>& stages) {
    for (const int stage : stages) {
      // Every stage passes the same key with its own number, which shows whose value survives in
      // the summary.
      reporter_.ReportOpenDocEvent(OpenDocStage{stage}, {{"first", std::to_string(stage)}});
    }
  }

  DocsReporter reporter_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;  // the lines at error level or above
  std::vector<ReportEvent> events_;
};

TEST_F(ReporterTest, DeliversOnlyWhatTheFilterPasses) {
  reporter_.SetReportEventFilter([](const ReportEvent& event) { return event.name == "kept"; });
  // 2500 microseconds are logged as 2ms, since the conversion truncates; the unmeasured -1 ns of
  // the next events becomes 0ms in the same way.
  reporter_.Report({.tag = "T", .name = "kept", .cost = std::chrono::microseconds(2500)});
  reporter_.Report({.tag = "T", .name = "vetoed"});
  reporter_.SetDelegate({});
  reporter_.Report({.tag = "T", .name = "lost"});
  EXPECT_EQ(events_.size(), 1u);
  EXPECT_THAT(lines_, ElementsAre("Report Event type 0, tag T, name kept, cost 2ms",
                                  "Report Event type 0, tag T, name vetoed, cost 0ms",
                                  "Event vetoed not report cause filtered",
                                  "Report Event type 0, tag T, name lost, cost 0ms",
                                  "Event cannot report cause empty delegate"));
  EXPECT_THAT(errors_, ::testing::IsEmpty());
}

TEST_F(ReporterTest, SummarisesAnOpenFromTheFirstTimeOfEachStage) {
  // Stage 4 comes a second time after stage 5. Had the later time been kept, the state phase would
  // have a negative cost and be left out.
  ReportStages({0, 1, 2, 3, 4, 5, 4, 6, 7, 8});
  ASSERT_EQ(events_.size(), 2u);
  const ReportParams& params = events_[0].params;
  const auto number = [&](const char* key) { return std::stoll(params.at(key)); };
  EXPECT_EQ(events_[0].name, "OpenDocEvent");
  // Seven stage names for stages 1 to 7, six costs, and the shared key "first".
  EXPECT_EQ(params.size(), 7u + 6u + 1u);
  EXPECT_EQ(params.at("first"), "0");
  EXPECT_EQ(number("StateCost"),
            number("StateValidateStart") - number("StateReceiveInitDocumentEvent"));
  EXPECT_EQ(number("VisualCost"), events_[0].cost.count() - number("EditorInitData"));
  EXPECT_EQ(events_[1].name, "DispatchFirstPageDisplayEvent");
  EXPECT_EQ(events_[1].cost, events_[0].cost);
  EXPECT_TRUE(events_[1].params.empty());
}

TEST_F(ReporterTest, LeavesOutSkippedPhasesAndStrayStages) {
  // Stage 3 comes before the start and is not recorded, 9 has no name, and the second 8 finds the
  // measurement ended. Stages 2, 5 and 6 remain, and only the validation phase has both its ends.
  ReportStages({3, 0, 9, 2, 5, 6, 8, 8});
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_THAT(events_[0].params, Contains(Key("ValidateCost")));
  for (const char* key : {"StorageCost", "IOCost", "EditorCost", "VisualCost"}) {
    EXPECT_THAT(events_[0].params, Not(Contains(Key(key))));
  }
  EXPECT_THAT(lines_, Contains("ReportOpenDocEvent failed, wrong stage 9"));
  EXPECT_EQ(lines_.back(), "ReportOpenDocEvent error, open watch is empty. stage 8");
}

}  // namespace
}  // namespace brevane::docs::core
