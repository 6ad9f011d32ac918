/*
 * Logs telemetry events and passes them through an optional filter to a delegate, and builds the
 * summary event for opening a document. A start stage creates the stopwatch, later stages add
 * their time since the start, and the first-page stage computes the phase costs, reports two
 * events and drops the stopwatch. The stopwatch's presence is the state that tells whether an open
 * is being measured. One mutex guards the whole open sequence, while plain reports take no lock.
 */
#include "collab/core/common/report/reporter.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

using std::chrono::nanoseconds;
using enum OpenDocStage;

constexpr Logger kLogger{"DocsReportService"};

// Indexed by the numeric value of OpenDocStage, so the order and number of names must follow the
// enum. The names also serve as parameter keys in the summary.
constexpr std::string_view kStageNames[] = {
    "OpenDocStart",
    "StorageOpenDocument",
    "StorageNotifyDocumentData",
    "IOManagerDoLoadFromOOXMLFile",
    "StateReceiveInitDocumentEvent",
    "StateValidateStart",
    "DispatchDocumentImportCompleteEvent",
    "EditorInitData",
    "DispatchFirstPageDisplayEvent",
};

struct Phase {
  const char* key;
  OpenDocStage from;
  OpenDocStage to;
};

// Each cost is the time of `to` minus the time of `from`. Phases may overlap: the IO and state
// phases both end at the start of validation, so the costs must not be summed.
constexpr Phase kPhases[] = {
    {kStorageCost, kStorageOpenDocument, kStorageNotifyDocumentData},
    {kStateCost, kStateReceiveInitDocumentEvent, kStateValidateStart},
    {kIOCost, kIOManagerDoLoadFromOOXMLFile, kStateValidateStart},
    {kValidateCost, kStateValidateStart, kDispatchDocumentImportCompleteEvent},
    {kEditorCost, kDispatchDocumentImportCompleteEvent, kEditorInitData},
};

ReportEvent MakeOpenDocEvent(std::string_view name, nanoseconds cost) {
  return {.tag = kOpenDocTag, .name = std::string(name), .cost = cost, .aux = 0};
}

}  // namespace

void SetReportError(int64_t code, std::string_view message, ReportEvent& event) {
  event.result = code == 0 ? ReportResult::kSuccess : ReportResult::kFailure;
  event.params["error_code"] = std::to_string(code);
  event.params["error_message"] = message;
}

std::string_view GetOpenDocStageName(OpenDocStage stage) {
  // A negative value becomes a huge index in the cast, so the one comparison below rejects values
  // on both sides of the range.
  const auto index = static_cast<size_t>(stage);
  return index < std::size(kStageNames) ? kStageNames[index] : std::string_view();
}

void DocsReporter::SetDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

void DocsReporter::SetReportEventFilter(Filter filter) { filter_ = std::move(filter); }

void DocsReporter::Report(const ReportEvent& event) const {
  kLogger.I("Report Event type {}, tag {}, name {}, cost {}ms", static_cast<int>(event.type),
            event.tag, event.name,
            std::chrono::duration_cast<std::chrono::milliseconds>(event.cost).count());
  if (!delegate_) {
    // A process that nobody embeds has no delegate, and the event is already in the log above.
    kLogger.I("Event cannot report cause empty delegate");
  } else if (filter_ && !filter_(event)) {
    kLogger.I("Event {} not report cause filtered", event.name);
  } else {
    delegate_(event);
  }
}

void DocsReporter::ReportOpenDocEvent(OpenDocStage stage, const ReportParams& params) {
  // The lock is held while FinishOpen runs the delegate, so a delegate that reported a stage from
  // there would wait on its own thread.
  const std::lock_guard lock(open_mutex_);
  if (stage == kOpenDocStart) {
    StartOpen(params);
  } else if (!open_watch_) {
    kLogger.E("ReportOpenDocEvent error, open watch is empty. stage {}", static_cast<int>(stage));
  } else if (stage == kDispatchFirstPageDisplayEvent) {
    FinishOpen(params);
  } else {
    RecordOpenStage(stage, params);
  }
}

void DocsReporter::StartOpen(const ReportParams& params) {
  kLogger.I("ReportOpenDocEvent stage start");
  // The event takes its timestamp here, so the summary carries the time the open began, not the
  // time it is reported.
  open_event_ = MakeOpenDocEvent(kOpenDocEventName, nanoseconds(0));
  open_event_.params = params;
  open_watch_.emplace();
}

void DocsReporter::RecordOpenStage(OpenDocStage stage, const ReportParams& params) {
  const std::string_view name = GetOpenDocStageName(stage);
  if (name.empty()) {
    kLogger.E("ReportOpenDocEvent failed, wrong stage {}", static_cast<int>(stage));
    return;
  }
  // The lap's name is not used; only the time since the start matters.
  const nanoseconds time = open_watch_->Lap({}).since_start;
  // A stage that comes again keeps its first time, here and in the parameters, because emplace
  // leaves an existing key alone.
  stage_times_.emplace(stage, time);
  kLogger.I("ReportOpenDocEvent stage {}, cost {}", name, time.count());
  open_event_.params.emplace(name, std::to_string(time.count()));
  open_event_.params.insert(params.begin(), params.end());
}

void DocsReporter::FinishOpen(const ReportParams& params) {
  // The total must be set before the phase costs are computed, since the visual cost is derived
  // from it.
  open_event_.cost = open_watch_->Lap({}).since_start;
  open_event_.params.insert(params.begin(), params.end());
  ComputeDocOpenStageCost(open_event_.params);
  kLogger.I("ReportOpenDocEvent DispatchFirstPageDisplayEvent cost {}", open_event_.cost.count());
  Report(open_event_);
  // The second event carries the same total under the stage's own name, without parameters.
  Report(MakeOpenDocEvent(GetOpenDocStageName(kDispatchFirstPageDisplayEvent), open_event_.cost));

  // From here until the next start, stages are logged as errors and not recorded.
  open_watch_.reset();
  open_event_ = {};
  stage_times_.clear();
}

void DocsReporter::ComputeDocOpenStageCost(ReportParams& params) const {
  const auto add = [&](const char* key, nanoseconds cost) {
    // Drops kNotMeasured, which is -1, and also the negative difference of two stages that came in
    // reverse order.
    if (cost.count() >= 0) params.emplace(key, std::to_string(cost.count()));
  };
  for (const Phase& phase : kPhases) add(phase.key, ComputeStageCost(phase.from, phase.to));
  const nanoseconds editor_ready = GetStageTimestamp(kEditorInitData);
  // The visual cost runs from the editor's data to the first page: a total of 900 ns with the
  // editor ready at 700 gives 200.
  if (editor_ready.count() >= 1) add(kVisualCost, open_event_.cost - editor_ready);
}

nanoseconds DocsReporter::GetStageTimestamp(OpenDocStage stage) const {
  const auto found = stage_times_.find(stage);
  return found == stage_times_.end() ? kNotMeasured : found->second;
}

nanoseconds DocsReporter::ComputeStageCost(OpenDocStage from, OpenDocStage to) const {
  const nanoseconds begin = GetStageTimestamp(from);
  const nanoseconds end = GetStageTimestamp(to);
  // Both ends must have been recorded. Times of 100 and 350 give 250; a missing stage reads as -1
  // and makes the result kNotMeasured.
  return begin.count() < 1 || end.count() < 1 ? kNotMeasured : end - begin;
}

std::shared_ptr<DocsReporter> GetGlobalReporter() {
  static const auto reporter = std::make_shared<DocsReporter>();
  return reporter;
}

}  // namespace brevane::docs::core
