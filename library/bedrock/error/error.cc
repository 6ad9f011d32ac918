/*
 * Builds, copies, prints and frees chains of errors in which each error owns its cause and a null
 * cause ends the chain; copying and freeing recurse from cause to cause, while printing walks the
 * chain in a loop.
 */
#include "bedrock/error/error.h"

#include <ostream>

namespace brevane::docs {

ErrorRef::ErrorRef(Error error) : error_(new Error(std::move(error))) {}

void ErrorRef::Destroy(Error* error) { delete error; }

const Error& ErrorRef::operator*() const {
  if (error_ != nullptr) return *error_;
  // Shared by all null references, hence const, and never deleted, so a reference to it stays
  // valid during shut-down.
  static const auto* const success = new Error;
  return *success;
}

ErrorRef ErrorRef::Clone() const { return error_ == nullptr ? ErrorRef() : Duplicate(error_); }

std::string Error::ToString() const {
  std::string text = Format("[{}]{}", code, message);
  for (const Error* next = cause.get(); next != nullptr; next = next->cause.get()) {
    text += Format("\ncaused by [{}]{}", next->code, next->message);
  }
  return text;
}

ErrorRef Duplicate(const Error* error) {
  if (error == nullptr) return ErrorRef(Error());
  return ErrorRef(Error{error->code, error->message, error->cause.Clone()});
}

ErrorRef error_internal::New(int32_t code, std::string_view message) {
  return ErrorRef(Error{code, std::string(message)});
}

ErrorRef error_internal::New(int32_t code, std::string_view message, ErrorRef cause) {
  // A null cause would end the chain here, and ToString() would print no "caused by [0]" line.
  if (cause == nullptr) cause = ErrorRef(Error());
  return ErrorRef(Error{code, std::string(message), std::move(cause)});
}

std::ostream& operator<<(std::ostream& stream, const ErrorRef& error) {
  return stream << error->ToString();
}

}  // namespace brevane::docs
