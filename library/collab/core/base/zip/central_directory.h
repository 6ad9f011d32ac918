#pragma once

#include <zip.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The little of the ZIP format that libzip leaves to us.

namespace brevane::docs::nio::zip {

inline constexpr std::string_view kZipSignature = "PK\x03\x04";
inline constexpr std::string_view kZipEndSignature = "PK\x05\x06";
inline constexpr size_t kEndRecordSize = 22;

// The offset of the last whole end record in `bytes`, or npos.
size_t FindEndRecord(std::string_view bytes);

// The names in the directory of an open archive, in their order; fewer if it is damaged or needs
// 64-bit offsets. libzip lets an "Info-ZIP Unicode Path" field rename an entry, with which a
// package can show one document to us and another to readers that go by the names in the directory.
std::vector<std::string> ReadStoredNames(zip_source_t* archive);

}  // namespace brevane::docs::nio::zip
