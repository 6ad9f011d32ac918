/*
 * Checks the font copy by undoing it as a reader would, from nothing but the bytes of the copy and
 * the text of the key. The test writes a font file into a temporary directory, embeds it and
 * compares the copy with the source, then asks again for the same source and for one that does not
 * exist.
 */
#include "collab/ooxml/io/wordprocessing/exporter/visitor/font_embedding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace brevane::docs::ooxml::exporter::doc {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a reader does: the key is the GUID of the font key, its bytes read from the right.
std::string Deobfuscate(std::string bytes, const std::string& key) {
  std::string hex;
  for (const char c : key) {
    if (c != '-') hex += c;
  }
  for (size_t i = 0; i < 32 && i < bytes.size(); ++i) {
    // For i = 0 this is byte 15, whose two digits start at offset 30 of the 32 left without
    // hyphens.
    const size_t byte = 15 - i % 16;
    bytes[i] ^= static_cast<char>(std::stoi(hex.substr(byte * 2, 2), nullptr, 16));
  }
  return bytes;
}

TEST(FontEmbeddingTest, UndoingTheObfuscationRestoresTheFont) {
  const nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string source = directory.path().text() + "/font.ttf";
  std::string font;
  // 300 bytes reach well past the 32 that are changed, so the part copied as it is gets tested
  // too.
  for (int i = 0; i < 300; ++i) font += static_cast<char>(i * 7);
  std::ofstream(source, std::ios::binary) << font;

  // The copy lands beside its source; the embed_ prefix keeps the two apart.
  FontsEmbedManager manager(directory.path().text());
  const FontUuid uuid = FontUuid::CreateUuid();
  ErrorOr<FontEmbedResult> embedded = manager.DoEmbedFont(uuid, source);
  ASSERT_TRUE(embedded.ok());
  EXPECT_EQ(embedded->key, uuid.ToString());
  EXPECT_EQ(embedded->key.size(), 36u);
  const std::string copy = ReadFile(embedded->path);
  EXPECT_NE(copy.substr(0, 32), font.substr(0, 32));
  EXPECT_EQ(copy.substr(32), font.substr(32));
  EXPECT_EQ(Deobfuscate(copy, embedded->key), font);

  // A second font of the same file shares the copy and its key.
  ErrorOr<FontEmbedResult> again = manager.DoEmbedFont(FontUuid::CreateUuid(), source);
  EXPECT_EQ(again->path, embedded->path);
  EXPECT_EQ(again->key, embedded->key);
  EXPECT_EQ(manager.DoEmbedFont(uuid, source + ".none").code(), 15008);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
