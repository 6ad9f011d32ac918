// Dates of revisions and comments: milliseconds since the epoch in the model, calendar texts in
// files. Files carry the local time of the process, followed by a literal "Z" whatever the zone;
// stored documents rely on that reading, so both directions keep it.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::core::timeutil {

// Year, month, day, "T", hours, minutes, seconds and a literal "Z".
inline constexpr std::string_view kDefaultTimeFormat = "%Y-%m-%dT%H:%M:%SZ";

// Formats `text`, decimal milliseconds since the epoch, as local time in `format` (strftime
// conversions), `offset_seconds` added. Any other text, such as one already formatted, comes back
// unchanged; a result longer than 63 bytes is empty.
std::string StringToDate(const std::string& text, int offset_seconds,
                         std::string_view format = kDefaultTimeFormat);

// The reverse: the decimal milliseconds of `text` read as local time in `format` (strptime
// conversions), `offset_seconds` added. Whether daylight saving is in effect follows from the
// date, as in StringToDate, so the two agree on every day of the year. Characters after the
// format are ignored. A text that does not fit the format comes back unchanged.
std::string DateToTimestampStr(const std::string& text, int offset_seconds,
                               std::string_view format = kDefaultTimeFormat);

}  // namespace brevane::docs::core::timeutil
