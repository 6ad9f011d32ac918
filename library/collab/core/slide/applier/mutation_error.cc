/*
 * Builds the answers of slide mutation checks and renders them as one text, which Error() wraps as
 * a general error.
 */
#include "collab/core/slide/applier/mutation_error.h"

#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/mutation_kinds.h"

namespace brevane::docs::core::slide {

std::string MutationError::ToString() const {
  std::string text =
      Format("[{}]msg:{}, mut_info:{}, other_msg:{}", code, msg, mut_info, other_msg);
  // The member function Error() hides the type of that name here, so the type needs the word
  // struct.
  for (const struct Error* next = cause.get(); next != nullptr; next = next->cause.get()) {
    text += Format("\ncaused by [{}]{}", next->code, next->message);
  }
  return text;
}

ErrorRef MutationError::Error() const { return MakeError(code, ToString()); }

MutationErrorPtr MakeMutationError(const ErrorConst& constant, const BaseSlideMutation& mutation,
                                   std::string other_msg) {
  auto error = std::make_unique<MutationError>();
  error->code = constant.code;
  error->msg = constant.message;
  error->mut_info = mutation.info();
  error->other_msg = std::move(other_msg);
  return error;
}

MutationErrorPtr MakeMutationErrorBy(const ErrorRef& cause, const ErrorConst& constant,
                                     const BaseSlideMutation& mutation, std::string other_msg) {
  MutationErrorPtr error = MakeMutationError(constant, mutation, std::move(other_msg));
  // Copies the cause, so that the caller keeps its own error and the answer owns the one it
  // prints.
  error->cause = Duplicate(cause);
  return error;
}

// The default member values already mean approval: code 0 and empty texts.
MutationErrorPtr MakeSlideMutationOK() { return std::make_unique<MutationError>(); }

}  // namespace brevane::docs::core::slide
