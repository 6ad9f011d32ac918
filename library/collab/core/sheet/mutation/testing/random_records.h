// The bytes of messages as damaged or hostile files hold them, made at random without a type:
// records of fields 0 to 7 mostly in order, also out of order and given twice, of every wire type,
// with varints of every length (overlong ones, ones past what a parse reads, and ones with bits
// past 32), sizes past the end, cut records, and nested messages of the same forms.
#pragma once

#include <random>
#include <string>

namespace brevane::docs::core::sheet::testing {

// Records down to `depth` levels below the first.
std::string RandomRecords(std::mt19937& random, int depth = 3);

}  // namespace brevane::docs::core::sheet::testing
