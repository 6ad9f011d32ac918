#pragma once

#include <memory>

#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/docs.h"

namespace brevane::docs::core::request {

// An edit as a user means it, such as "insert a watermark".
class Request {
 public:
  virtual ~Request() = default;

  // A new command that makes the edit in `docs`.
  virtual std::shared_ptr<Command> ToCommand(const Docs& docs) const = 0;
};

}  // namespace brevane::docs::core::request
