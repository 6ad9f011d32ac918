/*
 * Turns the single call operator of each callback class into one virtual method per stage, so that
 * a subclass overrides just the stages it needs. Unless overridden, the copy stages share one
 * rule: end the copy once the status holds an error.
 */
#include "bedrock/nio/filesystem/file_operation.h"

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::nio {
namespace {

CopyAction TerminateOnFailure(const CopyStatus& status) {
  return status.error ? CopyAction::kTerminate : CopyAction::kContinue;
}

}  // namespace

VisitAction SteadyFileVisitor::operator()(VisitStage stage, const VisitEntry& entry) {
  if (stage == VisitStage::kPreVisitDirectory) return PreVisitDirectory(entry);
  return stage == VisitStage::kVisitFile ? VisitFile(entry) : PostVisitDirectory(entry);
}

CopyAction SensitiveCopyCallback::PreCopy(const CopyStatus& status) {
  return TerminateOnFailure(status);
}

CopyAction SensitiveCopyCallback::OnCopyingData(const CopyStatus& status) {
  return TerminateOnFailure(status);
}

CopyAction SensitiveCopyCallback::PostCopy(const CopyStatus& status) {
  return TerminateOnFailure(status);
}

CopyAction SensitiveCopyCallback::operator()(CopyStage stage, const CopyStatus& status) {
  switch (stage) {
    case CopyStage::kPreCopy:
      return PreCopy(status);
    case CopyStage::kCopyingData:
      return OnCopyingData(status);
    case CopyStage::kPostCopy:
      return PostCopy(status);
  }
  // Reached only by a value outside the enumerators, as each case returns. A new stage needs its
  // own case above.
  CHECK_NOT_HERE("unknown copy stage.");
}

}  // namespace brevane::docs::nio
