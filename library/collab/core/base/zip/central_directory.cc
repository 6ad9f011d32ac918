/*
 * Lists the entry names of a zip archive as the bytes in its central directory spell them. The end
 * record, sought in the archive's tail, gives the directory's place and size, and the entry
 * headers are then walked one after another. A part that cannot be read gives fewer names or none,
 * not an error, so a caller has to compare the count with the one it expects.
 */
#include "collab/core/base/zip/central_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace brevane::docs::nio::zip {
namespace {

struct Field {
  size_t offset;
  size_t width;
};

// In the end record, which a comment may follow.
constexpr Field kDirectorySize{12, 4};
constexpr Field kDirectoryOffset{16, 4};
// A comment's length has 16 bits, so the end record starts no further from the end than this.
constexpr int64_t kLongestTail = kEndRecordSize + UINT16_MAX;

// In the header of an entry, which its name, extra fields and comment follow.
constexpr std::string_view kEntrySignature = "PK\x01\x02";
constexpr size_t kEntryHeaderSize = 46;
constexpr Field kNameLength{28, 2};
constexpr Field kExtraLength{30, 2};
constexpr Field kCommentLength{32, 2};

int64_t Get(std::string_view record, Field field) {
  int64_t value = 0;
  for (size_t i = field.width; i-- > 0;) {
    // The lowest byte is stored first: 34 12 gives 0x1234. The cast keeps bytes from 0x80 up from
    // turning negative.
    value = value << 8 | static_cast<unsigned char>(record[field.offset + i]);
  }
  return value;
}

std::string ReadAt(zip_source_t* source, int64_t offset, int64_t count) {
  if (count <= 0 || zip_source_seek(source, offset, SEEK_SET) != 0) return {};
  std::string bytes(count, '\0');
  bytes.resize(std::max<int64_t>(zip_source_read(source, bytes.data(), bytes.size()), 0));
  return bytes;
}

std::string ReadDirectory(zip_source_t* archive) {
  if (zip_source_seek(archive, 0, SEEK_END) != 0) return {};
  const int64_t size = zip_source_tell(archive);
  const int64_t tail_size = std::min(size, kLongestTail);
  const std::string tail = ReadAt(archive, size - tail_size, tail_size);
  const size_t found = FindEndRecord(tail);
  if (found == std::string::npos) return {};
  const std::string_view end = std::string_view(tail).substr(found);
  const int64_t offset = Get(end, kDirectoryOffset);
  // An offset past the end makes the count negative, and ReadAt then returns nothing.
  return ReadAt(archive, offset, std::min(Get(end, kDirectorySize), size - offset));
}

}  // namespace

size_t FindEndRecord(std::string_view bytes) {
  if (bytes.size() < kEndRecordSize) return std::string_view::npos;
  // Searches backwards from the last place where a whole record fits.
  return bytes.rfind(kZipEndSignature, bytes.size() - kEndRecordSize);
}

std::vector<std::string> ReadStoredNames(zip_source_t* archive) {
  const std::string directory = ReadDirectory(archive);
  std::vector<std::string> names;
  std::string_view rest = directory;
  while (rest.size() >= kEntryHeaderSize && rest.starts_with(kEntrySignature)) {
    names.emplace_back(rest.substr(kEntryHeaderSize, Get(rest, kNameLength)));
    const size_t size = kEntryHeaderSize + Get(rest, kNameLength) + Get(rest, kExtraLength) +
                        Get(rest, kCommentLength);
    // An entry cut short ends the walk, as remove_prefix may not go past the end.
    rest.remove_prefix(std::min(size, rest.size()));
  }
  return names;
}

}  // namespace brevane::docs::nio::zip
