/*
 * Finds regular expressions by copying the bytes from the start index on into one string, which
 * the matcher can run over; the stream form repeats this on a growing read-ahead.
 */
#include "bedrock/nio/device/pattern_search.h"

#include <string>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::nio {

int64_t Find(const Buffer& buffer, int64_t from_index, const std::regex& pattern) {
  CHECK_NOT_FALSE(from_index >= 0 && from_index <= buffer.Size());
  std::string text(buffer.Size() - from_index, '\0');
  buffer.PeekAt(from_index, text.data(), std::ssize(text));
  std::smatch match;
  // The position counts from the start of the copy: starting at 1, a match at 10 is index 11.
  return std::regex_search(text, match, pattern) ? from_index + match.position() : -1;
}

ErrorOr<int64_t> Find(const BufferedSource& source, int64_t from_index, const std::regex& pattern) {
  RETURN_IF_ERROR(source.Require(from_index));
  const Buffer& buffer = source.GetBuffer();
  for (;;) {
    const int64_t found = Find(buffer, from_index, pattern);
    if (found >= 0) return found;
    // A match has no known length, so every round starts over. Doubling keeps the sum linear.
    const int64_t searched = buffer.Size();
    const ErrorOr<int64_t> buffered = source.Require(2 * searched + 1);
    // Bytes that arrived before a failure are searched first; the error counts only once nothing
    // new came.
    if (buffer.Size() == searched) RETURN_IF_ERROR(buffered);
  }
}

}  // namespace brevane::docs::nio
