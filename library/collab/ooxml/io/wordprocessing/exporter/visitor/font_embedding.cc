#include "collab/ooxml/io/wordprocessing/exporter/visitor/font_embedding.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr size_t kObfuscatedBytes = 32;

// A lookup that fails counts as a missing file.
bool FileExists(const std::string& path) {
  const ErrorOr<bool> exists = nio::GetLocalFileSystem().FileExists(nio::Path(path));
  return exists.ok() && exists.val && *exists.val;
}

}  // namespace

FontUuid FontUuid::CreateUuid() {
  std::mt19937 engine(core::uniqueid::GenerateSeed());
  std::uniform_int_distribution<int> nibble(0, 15);
  FontUuid uuid;
  for (uint8_t& byte : uuid.bytes) {
    // Drawn in a statement of its own, so that the order of the two draws is fixed. A draw of 10
    // and then 3 gives 10 * 16 + 3 = 163, or A3.
    const int high = nibble(engine);
    byte = static_cast<uint8_t>(high * 16 + nibble(engine));
  }
  return uuid;
}

std::string FontUuid::ToString() const {
  const auto& b = bytes;
  return Format(
      "{:02X}{:02X}{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-"
      "{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}",
      b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
      b[15]);
}

ErrorOr<FontEmbedResult> FontsEmbedManager::DoEmbedFont(const FontUuid& uuid,
                                                        const std::string& source) {
  if (!FileExists(source)) {
    kLogger.E("{} not exist.", source);
    return kFontMissingError();
  }
  if (const auto cached = cache_.find(source); cached != cache_.end()) return cached->second;
  // Copies of files of one name from different folders must not meet.
  const std::string name = nio::Path(source).GetFilename().text();
  std::string target = folder_ + "/embed_" + name;
  // With one copy already made, a second a.ttf from another folder becomes embed_1_a.ttf.
  if (FileExists(target)) target = Format("{}/embed_{}_{}", folder_, cache_.size(), name);
  RETURN_IF_ERROR(Obfuscate(uuid, source, target));
  FontEmbedResult result{target, uuid.ToString()};
  // Only a finished copy is remembered, so a source that failed is tried again on the next call.
  cache_.emplace(source, result);
  return result;
}

ErrorRef FontsEmbedManager::Obfuscate(const FontUuid& uuid, const std::string& source,
                                      const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    const std::string text =
        Format("embed font origin file ({}) open error. err[{}]", source, errno);
    kLogger.E("{}", text);
    return kFontReadError(text);
  }
  char head[kObfuscatedBytes] = {};
  in.read(head, kObfuscatedBytes);
  const auto read = static_cast<size_t>(in.gcount());
  // Byte 0 takes uuid byte 15, byte 15 takes uuid byte 0, and byte 16 starts again at 15. The same
  // XOR restores the font.
  for (size_t i = 0; i < read; ++i) head[i] ^= static_cast<char>(uuid.bytes[15 - i % 16]);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    const std::string text = Format("embed font dst file {} error. err[{}]", target, errno);
    kLogger.E("{}", text);
    return kFontWriteError(text);
  }
  out.write(head, static_cast<std::streamsize>(read));
  if (read == kObfuscatedBytes) out << in.rdbuf();
  out.close();
  if (!out) return kFontWriteError(Format("embed font dst file {} error. err[{}]", target, errno));
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::doc
