// The one form in which a failure of a file or folder is told to a person.
#pragma once

#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/text/format.h"

namespace brevane::docs {

// A failure of the file or folder that `subject` names: "`subject` `failure`: `reason`", after
// `text` and a colon when a command fixes a text of its own, as in "write pb json fail: out/m.json
// cannot be written: No such file or directory".
ErrorRef PathError(ErrorCode auto code, std::string_view subject, std::string_view failure,
                   std::string_view reason, std::string_view text = {}) {
  return MakeError(
      code, Format("{}{}{} {}: {}", text, text.empty() ? "" : ": ", subject, failure, reason));
}

}  // namespace brevane::docs
