// Checks of invariants, on in every build. A failed one ends the process, so never check something
// that a file can cause: return an error instead. Each takes an optional message (anything that
// converts to std::string_view), which is evaluated only on failure; arguments after the message
// are evaluated then too, and ignored.
#pragma once

#include "bedrock/intrinsic/abort.h"

#define CHECK_NOT_NULL(pointer, ...) \
  BREVANE_ABORT_IF((pointer) == nullptr, "CHECK_NOT_NULL", "'" #pointer "' is nullptr", __VA_ARGS__)

#define CHECK_NOT_FALSE(condition, ...) \
  BREVANE_ABORT_IF(!(condition), "CHECK_NOT_FALSE", "'" #condition "' is false", __VA_ARGS__)

#define CHECK_NOT_EMPTY(container, ...) \
  BREVANE_ABORT_IF((container).empty(), "CHECK_NOT_EMPTY", "'" #container "' is empty", __VA_ARGS__)

#define CHECK_NOT_HERE(...) BREVANE_ABORT("CHECK_NOT_HERE", "(unreachable code flow)", __VA_ARGS__)

#define BREVANE_ABORT_IF(failed, check, expression, ...) \
  ((failed) ? BREVANE_ABORT(check, expression, __VA_ARGS__) : void())

#define BREVANE_ABORT(check, expression, ...)                                         \
  ::brevane::docs::intrinsic::Abort(check, expression, __PRETTY_FUNCTION__, __FILE__, \
                                    __BASE_FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
