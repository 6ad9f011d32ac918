// The text of a field: the begin character, the instruction, optionally the separator and the
// result, and the end character. The instruction and the result may hold whole fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::doc::field {

// The index in `text` of the separator of the field that runs from `start` to the end of `text`, or
// of its end character when it has no separator. -1 when that stretch does not begin and end as a
// field.
int64_t FindSeparateIndex(std::u16string_view text, size_t start);

// The index of the end character that closes the field beginning at `begin`; -1 when no field
// begins there or it is not closed.
int64_t FindEndIndex(std::u16string_view text, size_t begin);

// Joins the parts of a field as they are; a malformed part counts as empty.
std::u16string MakeFieldCode(std::u16string_view code, std::u16string_view result,
                             bool with_separate);
std::u16string MakeFieldCode(std::string_view code, std::string_view result, bool with_separate);

}  // namespace brevane::docs::core::doc::field
