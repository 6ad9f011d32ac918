// The embedding of font files in a .docx, obfuscated as the standard's font embedding asks: the
// first 32 bytes of the file are combined with a GUID that the font table names as the font key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/local/temporary_directory.h"

namespace brevane::docs::ooxml::exporter::doc {

inline constexpr ErrorConst kFontMissingError{15008, "embed font original file not exist."};
inline constexpr ErrorConst kFontReadError{15009, "embed font origin file open error."};
inline constexpr ErrorConst kFontWriteError{15010, "embed font dst file error."};

// 16 random bytes, written as upper-case hex in groups of 4, 2, 2, 2 and 6 bytes.
struct FontUuid {
  static FontUuid CreateUuid();
  std::string ToString() const;

  std::array<uint8_t, 16> bytes{};
};

struct FontEmbedResult {
  std::string path;  // The obfuscated copy.
  std::string key;   // FontUuid::ToString() of the key it was made with.
};

// Makes one obfuscated copy of each font file, in a folder of its own that goes with it.
class FontsEmbedManager {
 public:
  explicit FontsEmbedManager(std::string folder) : folder_(std::move(folder)) {}

  // The copy of `source`, made with `uuid` unless one was made before. Fails with 15008 when there
  // is no such file, 15009 or 15010 when it cannot be read or copied.
  ErrorOr<FontEmbedResult> DoEmbedFont(const FontUuid& uuid, const std::string& source);

  // Writes `source` to `target` with its first 32 bytes combined with the byte-reversed key.
  static ErrorRef Obfuscate(const FontUuid& uuid, const std::string& source,
                            const std::string& target);

 private:
  std::string folder_;
  std::unordered_map<std::string, FontEmbedResult> cache_;
};

}  // namespace brevane::docs::ooxml::exporter::doc
