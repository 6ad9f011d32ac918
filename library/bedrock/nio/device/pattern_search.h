#pragma once

#include <cstdint>
#include <regex>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/buffered_source.h"

// Find for regular expressions, kept apart because <regex> is slow to compile. The standard matcher
// recurses once per repetition, so a pattern that meets a stranger's bytes must bound its repeats.

namespace brevane::docs::nio {

// The index at which the first match at or after `from_index` begins, or -1.
int64_t Find(const Buffer& buffer, int64_t from_index, const std::regex& pattern);

// The same, reading ahead as far as needed; EndOfFileError if there is no match.
ErrorOr<int64_t> Find(const BufferedSource& source, int64_t from_index, const std::regex& pattern);

}  // namespace brevane::docs::nio
