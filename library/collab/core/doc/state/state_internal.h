// What the document state's units share.
#pragma once

#include <cstdint>
#include <string>

#include "bedrock/error/error.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/command/command.h"
#include "collab/core/common/report/stopwatch.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/state/command_text.h"
#include "collab/core/doc/state/state.h"

namespace brevane::docs::core::state_internal {

// Shared helpers turn commands, errors and elapsed time into the values that the state's units log
// and report.
inline constexpr Logger kLog{"DocState"};

// Gives 0 for a command that is not a DocCommand, so callers can compare the result without a cast
// of their own.
inline int32_t WordType(const Command& command) {
  const auto* word = dynamic_cast<const doc::DocCommand*>(&command);
  return word ? static_cast<int32_t>(word->type()) : 0;
}

// The closing 0 is the elapsed time, which is measured for successes alone.
inline ExecuteState Failure(StateStage state, ExecuteStage step, const ErrorRef& error,
                            int32_t command_type) {
  return {state, step, error.code(), error->message, command_type, 0};
}

// The time runs from the stopwatch's start, so callers create it before their first step.
inline ExecuteState Success(StateStage state, int32_t command_type, Stopwatch& stopwatch) {
  return {state, ExecuteStage::kEnd, 0, {}, command_type, stopwatch.Lap({}).since_start.count()};
}

}  // namespace brevane::docs::core::state_internal
