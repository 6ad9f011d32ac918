#include "collab/ooxml/io/html/text/txt_importer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/lexconv/utf.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::txt {
namespace {

using doc::testing::MainText;
using doc::testing::WordImportTest;

class TxtImporterTest : public ::testing::Test {
 protected:
  std::string Write(std::string_view content) {
    const std::string path = dir_.path().text() + "/file" + std::to_string(++count_) + ".txt";
    EXPECT_TRUE(nio::WriteFileAtomically(nio::Path(path), content).ok());
    return path;
  }

  WordImportTest::Result Import(std::string_view content) {
    TxtImporter importer;
    return WordImportTest::Import(importer, Write(content));
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

TEST_F(TxtImporterTest, MakesOneParagraphPerLine) {
  struct Case {
    std::string_view name;
    std::string content;
    std::u16string text;  // Of the main story: paragraphs end in U+000D, the section in U+000F.
  };
  const Case cases[] = {
      {"empty file", "", u"\r\u000F"},
      {"final line end", "a\n", u"a\r\u000F"},
      {"no final line end", "a\nb", u"a\rb\r\u000F"},
      {"empty line", "a\n\nb", u"a\r\rb\r\u000F"},
      {"cr lf", "a\r\nb\r\n", u"a\rb\r\u000F"},
      {"lone cr", "a\rb", u"a\rb\r\u000F"},
      {"cr then lf then cr", "a\r\n\rb", u"a\r\rb\r\u000F"},
      {"controls",
       "a\tb\x0B\x0C\x01"
       "c",
       u"a\tb\u0001c\r\u000F"},
      {"only dropped characters", "\x0B\x0C", u"\r\u000F"},
      {"nul", std::string("a\0b", 3), u"ab\r\u000F"},
      {"utf-8 mark", "\xEF\xBB\xBFone\ntwo", u"one\rtwo\r\u000F"},
      {"invalid utf-8 keeps the line", "ok\nbad \xFF byte\nok", u"ok\rbad \uFFFD byte\rok\r\u000F"},
      {"utf-16le", std::string("\xFF\xFEo\0n\0\r\0\n\0\xE9\0", 12), u"on\ré\r\u000F"},
      {"no-break space", "x\xC2\xA0y", u"x\u00A0y\r\u000F"},
  };
  for (const Case& c : cases) {
    const WordImportTest::Result result = Import(c.content);
    ASSERT_TRUE(result.error.ok()) << c.name << ": " << result.error->ToString();
    EXPECT_EQ(MainText(*result.document), c.text) << c.name;
  }
}

TEST_F(TxtImporterTest, KeepsLinesThatCrossReadsWhole) {
  // Lines cut by the 64 KB reads: a long one, a CR LF split between two reads, and a character
  // whose bytes are split.
  std::string content(65535, 'x');
  content += "\r\n";
  content += std::string(70000, 'y') + "\xE6\x97\xA5" + std::string(200000, 'z');
  std::u16string expected(65535, u'x');
  expected +=
      u"\r" + std::u16string(70000, u'y') + u"日" + std::u16string(200000, u'z') + u"\r\u000F";
  const WordImportTest::Result result = Import(content);
  ASSERT_TRUE(result.error.ok());
  EXPECT_EQ(MainText(*result.document), expected);
}

TEST_F(TxtImporterTest, FailsForAMissingFile) {
  TxtImporter importer;
  const WordImportTest::Result result =
      WordImportTest::Import(importer, dir_.path().text() + "/missing.txt");
  EXPECT_EQ(result.error.code(), kTxtFileNotExistError.code);
  EXPECT_EQ(result.error->message, "Txt File Not Exist.");
  EXPECT_EQ(importer.Import(nio::Source(), {}).code(), 14020);
}

// Delivers some bytes, then fails as a broken disk does.
class FailingDevice final : public nio::SyncInputDevice {
 public:
  ErrorOr<int64_t> Read(nio::Buffer buffer, int64_t count) override {
    if (reads_++ > 0) return BadIoDeviceError();
    const std::string line = "first line\nsecond";
    return buffer.Write(line.data(), static_cast<int64_t>(line.size()));
  }
  ErrorOr<void> Close() override { return {}; }

 private:
  int reads_ = 0;
};

TEST_F(TxtImporterTest, FailsWhenAReadFailsMidway) {
  const ErrorRef error = TxtProcessor().Process(
      nullptr, nullptr, nio::BufferedSource(nio::Source(std::make_shared<FailingDevice>())));
  EXPECT_EQ(error.code(), kTxtReadError.code);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::txt
