#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/common/report/stopwatch.h"

namespace brevane::docs::core {

enum class ReportEventType : int32_t { kDefault = 0 };

enum class ReportResult : int32_t { kNotSet = 0, kSuccess = 1, kFailure = 2 };

using ReportParams = std::map<std::string, std::string>;

// The cost of an event, or the time of a stage, that was not measured.
inline constexpr std::chrono::nanoseconds kNotMeasured{-1};

// One telemetry event.
struct ReportEvent {
  ReportEventType type = ReportEventType::kDefault;
  std::string tag = {};   // the reporting module
  std::string name = {};  // the event's name within the module
  std::chrono::system_clock::time_point time = std::chrono::system_clock::now();
  std::chrono::nanoseconds cost = kNotMeasured;
  ReportResult result = ReportResult::kNotSet;
  int32_t aux = 10;  // carried to the delegate unchanged
  ReportParams params = {};
};

// Writes an outcome into `event`: its result (success for code 0), "error_code", "error_message".
void SetReportError(int64_t code, std::string_view message, ReportEvent& event);

enum class OpenDocStage : int32_t {
  kOpenDocStart = 0,
  kStorageOpenDocument = 1,
  kStorageNotifyDocumentData = 2,
  kIOManagerDoLoadFromOOXMLFile = 3,
  kStateReceiveInitDocumentEvent = 4,
  kStateValidateStart = 5,
  kDispatchDocumentImportCompleteEvent = 6,
  kEditorInitData = 7,
  kDispatchFirstPageDisplayEvent = 8,
};

// Empty for a value that is no stage.
std::string_view GetOpenDocStageName(OpenDocStage stage);

inline constexpr char kOpenDocTag[] = "OpenDoc";
inline constexpr char kOpenDocEventName[] = "OpenDocEvent";
inline constexpr char kStorageCost[] = "StorageCost";
inline constexpr char kStateCost[] = "StateCost";
inline constexpr char kIOCost[] = "IOCost";
inline constexpr char kValidateCost[] = "ValidateCost";
inline constexpr char kEditorCost[] = "EditorCost";
inline constexpr char kVisualCost[] = "VisualCost";

// Logs telemetry events and hands them to the embedding application. Never fails.
class DocsReporter {
 public:
  using Delegate = std::function<void(const ReportEvent&)>;
  using Filter = std::function<bool(const ReportEvent&)>;  // false vetoes the event

  // Install both before events flow: they are read without a lock.
  void SetDelegate(Delegate delegate);
  void SetReportEventFilter(Filter filter);

  // Calls the delegate on the caller's thread; without one the event ends in the log, at info
  // level, since a job that nobody embeds has nobody to hand it to.
  void Report(const ReportEvent& event) const;

  // Records one stage of opening a document. The first stage starts the measurement; the last one
  // reports its summary, with the cost of each phase, and ends it. `params` join the summary and
  // never replace a key. The delegate must not call this.
  void ReportOpenDocEvent(OpenDocStage stage, const ReportParams& params = {});

 private:
  void StartOpen(const ReportParams& params);
  void RecordOpenStage(OpenDocStage stage, const ReportParams& params);
  void FinishOpen(const ReportParams& params);
  void ComputeDocOpenStageCost(ReportParams& params) const;
  std::chrono::nanoseconds GetStageTimestamp(OpenDocStage stage) const;
  std::chrono::nanoseconds ComputeStageCost(OpenDocStage from, OpenDocStage to) const;

  Delegate delegate_;
  Filter filter_;

  std::mutex open_mutex_;
  ReportEvent open_event_;
  std::map<OpenDocStage, std::chrono::nanoseconds> stage_times_;  // since the open began
  std::optional<Stopwatch> open_watch_;                           // empty while no open is measured
};

// The process-wide reporter.
std::shared_ptr<DocsReporter> GetGlobalReporter();

}  // namespace brevane::docs::core
