// A message as compact JSON, byte for byte as protobuf's own printer writes it from the same bytes
// without default values, but by the descriptors themselves: protobuf's printer resolves a type of
// each message by its URL, which costs a large model as much again as building it.
#pragma once

#include <google/protobuf/descriptor.h>

#include <functional>
#include <string>
#include <string_view>

namespace brevane::docs::converter {

// Appends to `out` as JSON the message of `type` whose serialisation is `bytes`: fields in the
// order of the bytes, by their JSON names (their own names with `keep_field_names`), fields that
// `type` lacks left out, 64-bit integers quoted, enum values by name (by number where the enum has
// none), and the wrapper types of google/protobuf/wrappers.proto as their bare values. False, with
// `out` in any state, for what this writer leaves to protobuf's: bytes that do not read as `type`,
// a string that is not UTF-8, groups, extensions, and the well-known types other than the wrappers.
[[nodiscard]] bool WriteCompactJson(const google::protobuf::Descriptor& type,
                                    std::string_view bytes, bool keep_field_names,
                                    std::string& out);

// Takes the JSON written so far; false stops the writing.
using JsonDrain = std::function<bool(std::string_view written)>;

// About how many bytes WriteCompactJson gathers before it hands them to its drain.
inline constexpr size_t kJsonDrainSize = size_t{1} << 16;

// As above, handing `out` to `drain` and emptying it whenever it holds kJsonDrainSize bytes or
// more, so that the text is never held whole; what is left at the end stays in `out`. False also
// when `drain` is, with what it was given written.
[[nodiscard]] bool WriteCompactJson(const google::protobuf::Descriptor& type,
                                    std::string_view bytes, bool keep_field_names, std::string& out,
                                    const JsonDrain& drain);

// Appends `text` to `out` as a JSON string, quoted and escaped as protobuf's printer writes it.
// False, with `out` in any state, for text that is not UTF-8, which that printer mends its own way.
[[nodiscard]] bool AppendJsonString(std::string& out, std::string_view text);

}  // namespace brevane::docs::converter
