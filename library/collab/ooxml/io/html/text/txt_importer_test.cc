#include "collab/ooxml/io/html/text/txt_importer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::txt {
namespace {

using doc::testing::MainText;
using doc::testing::SlicedLikeWhole;
using doc::testing::WordImportTest;

class TxtImporterTest : public ::testing::Test {
 protected:
  std::string Write(std::string_view content) {
    const std::string path = dir_.path().text() + "/file" + std::to_string(++count_) + ".txt";
    EXPECT_TRUE(nio::WriteFileAtomically(nio::Path(path), content).ok());
    return path;
  }

  WordImportTest::Result Import(std::string_view content, SliceOption option = {}) {
    TxtImporter importer;
    return WordImportTest::Import(importer, Write(content), option);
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
      // A vertical tab ends a line within its paragraph and a form feed a page, each a break of
      // its own; the other controls are left out.
      {"controls",
       "a\tb\x0B\x0C\x01"
       "c",
       u"a\tb\v\fc\r\u000F"},
      {"only breaks", "\x0B\x0C", u"\v\f\r\u000F"},
      {"only dropped characters", "\xEF\xBB\xBF\x01\x02", u"\r\u000F"},
      {"nul", std::string("a\0b", 3), u"ab\r\u000F"},
      // Non-characters, which XML cannot hold and the package would leave out.
      {"non-characters",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c",
       u"abc\r\u000F"},
      {"utf-8 mark", "\xEF\xBB\xBFone\ntwo", u"one\rtwo\r\u000F"},
      {"invalid utf-8 keeps the line, in the encoding that reads it", "ok\nun caf\xE9 cr\xE8me\nok",
       u"ok\run café crème\rok\r\u000F"},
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

TEST_F(TxtImporterTest, ASlicedImportGivesTheSameDocument) {
  std::string content;
  for (int i = 0; i < 300; ++i) content += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  EXPECT_TRUE(SlicedLikeWhole(Import(content),
                              Import(content, {.mode = core::ImportMode::kSliced, .size = 50})));
}

TEST_F(TxtImporterTest, FailsForAMissingFile) {
  TxtImporter importer;
  const std::string missing = dir_.path().text() + "/missing.txt";
  const WordImportTest::Result result = WordImportTest::Import(importer, missing);
  EXPECT_EQ(result.error.code(), kTxtFileNotExistError.code);
  EXPECT_EQ(result.error->message, "Txt File Not Exist. " + missing);
  EXPECT_EQ(importer.Import(nio::Source(), {}).code(), 14020);
}

// Delivers `good` bytes of ten-byte lines, then fails as a broken disk does, or ends.
class FailingDevice final : public nio::SyncInputDevice {
 public:
  FailingDevice(int64_t good, bool fails) : good_(good), fails_(fails) {}

  ErrorOr<int64_t> Read(nio::Buffer buffer, int64_t count) override {
    if (sent_ >= good_) return fails_ ? BadIoDeviceError() : EndOfFileError();
    std::string bytes(static_cast<size_t>(std::min(count, good_ - sent_)), 'x');
    for (size_t i = 0; i < bytes.size(); ++i) {
      if ((sent_ + static_cast<int64_t>(i)) % 10 == 9) bytes[i] = '\n';
    }
    sent_ += static_cast<int64_t>(bytes.size());
    return buffer.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  ErrorOr<void> Close() override { return {}; }

 private:
  const int64_t good_;
  const bool fails_;
  int64_t sent_ = 0;
};

template <typename T>
class Recorder final : public core::designpattern::Listener<T> {
 public:
  void Notify(std::shared_ptr<T> item) override { items.push_back(std::move(item)); }
  std::vector<std::shared_ptr<T>> items;
};

// A read that fails within the bytes sniffed for the encoding, or after several blocks were
// decoded and committed, fails the import, and the document-wide parts that end a whole file are
// not sent: the lines read before it are not taken for the file.
TEST_F(TxtImporterTest, FailsWhenAReadFailsMidway) {
  const auto import = [](int64_t good, bool fails) {
    auto commands = std::make_shared<Recorder<core::Command>>();
    nio::BufferedSource source(nio::Source(std::make_shared<FailingDevice>(good, fails)));
    const ErrorRef error = TxtProcessor().Process(commands, nullptr, std::move(source));
    return std::pair(error.code(), commands->items.size());
  };
  for (const int64_t good : {int64_t{17}, static_cast<int64_t>(5 * charset::kSniffSize + 3)}) {
    const auto [code, commands] = import(good, true);
    const auto [whole_code, whole_commands] = import(good, false);
    EXPECT_EQ(code, kTxtReadError.code) << good;
    EXPECT_EQ(whole_code, 0) << good;
    EXPECT_LT(commands, whole_commands) << good;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::txt
