// Generated documents against a reading of their own: the text of the main story, the properties
// of each character, and the bookmarks and revisions, whatever the prefixes, the character
// references and the slicing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::DocumentXml;
using testing::MainText;
using testing::RunProperties;

struct GeneratedRun {
  std::string text;  // UTF-8.
  bool bold = false;
  bool italic = false;
  char revision = ' ';  // ' ', 'i' inserted or 'd' deleted.
};

struct GeneratedDocument {
  std::vector<std::vector<GeneratedRun>> paragraphs;
  // Bookmark name, and the runs before which it starts and ends, counted over the document.
  std::vector<std::tuple<std::string, int, int>> bookmarks;
};

// With `long_runs`, a third of the runs repeat their text thousands of times, so that a body
// passes the text that its story holds before sending, several times and at varying places.
GeneratedDocument Generate(std::mt19937& random, bool long_runs = false) {
  static const std::string kPieces[] = {
      "a", "Z", " ", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "&", "<", "'"};
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  GeneratedDocument document;
  int runs = 0;
  for (int p = below(5) + 1; p > 0; --p) {
    auto& paragraph = document.paragraphs.emplace_back();
    for (int r = below(4) + 1; r > 0; --r, ++runs) {
      GeneratedRun run{.bold = below(2) == 0, .italic = below(3) == 0};
      for (int c = below(6) + 1; c > 0; --c) run.text += kPieces[below(std::size(kPieces))];
      if (long_runs && below(3) == 0) {
        const std::string piece = run.text;
        for (int n = below(12000); n > 0; --n) run.text += piece;
      }
      const int revision = below(6);
      run.revision = revision == 0 ? 'i' : revision == 1 ? 'd' : ' ';
      paragraph.push_back(run);
    }
  }
  for (int b = below(4); b > 0; --b) {
    int start = below(runs + 1), end = below(runs + 1);
    if (start > end) std::swap(start, end);
    document.bookmarks.emplace_back(fmt::format("mark{}", b), start, end);
  }
  return document;
}

// Writes some characters as references and splits texts, which changes nothing in the model.
std::string Escape(const std::string& text, bool references) {
  std::string xml;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      xml += "&amp;";
    } else if (c == '<') {
      xml += "&lt;";
    } else if (references && c == 'a') {
      xml += "&#97;";
    } else {
      xml += c;
    }
  }
  return xml;
}

std::string Xml(const GeneratedDocument& document, std::string_view p, bool references) {
  std::string body;
  int run_index = 0;
  int revision_id = 100;
  const auto markers = [&](int before) {
    std::string text;
    for (size_t b = 0; b < document.bookmarks.size(); ++b) {
      const auto& [name, start, end] = document.bookmarks[b];
      if (end == before && start != before) {
        text += fmt::format("<{0}:bookmarkEnd {0}:id=\"{1}\"/>", p, b);
      }
    }
    for (size_t b = 0; b < document.bookmarks.size(); ++b) {
      const auto& [name, start, end] = document.bookmarks[b];
      if (start == before) {
        text += fmt::format("<{0}:bookmarkStart {0}:id=\"{1}\" {0}:name=\"{2}\"/>", p, b, name);
        if (end == before) text += fmt::format("<{0}:bookmarkEnd {0}:id=\"{1}\"/>", p, b);
      }
    }
    return text;
  };
  for (size_t i = 0; i < document.paragraphs.size(); ++i) {
    body += fmt::format("<{}:p>", p);
    for (const GeneratedRun& run : document.paragraphs[i]) {
      body += markers(run_index++);
      std::string properties;
      if (run.bold) properties += fmt::format("<{}:b/>", p);
      if (run.italic) properties += fmt::format("<{0}:i {0}:val=\"true\"/>", p);
      const std::string_view text_element = run.revision == 'd' ? "delText" : "t";
      std::string xml = fmt::format(
          "<{0}:r><{0}:rPr>{1}</{0}:rPr><{0}:{2} xml:space=\"preserve\">{3}"
          "</{0}:{2}></{0}:r>",
          p, properties, text_element, Escape(run.text, references));
      if (run.revision != ' ') {
        const std::string_view kind = run.revision == 'i' ? "ins" : "del";
        xml = fmt::format("<{0}:{1} {0}:id=\"{2}\" {0}:author=\"{3}\">{4}</{0}:{1}>", p, kind,
                          revision_id++, run.revision, xml);
      }
      body += xml;
    }
    if (i + 1 == document.paragraphs.size()) body += markers(run_index);
    body += fmt::format("</{}:p>", p);
  }
  return DocumentXml(body, p);
}

std::string Describe(const core::doc::Document& document) {
  std::string text;
  for (const char16_t unit : document.FullText()) text += fmt::format("{:x} ", int(unit));
  for (const auto& [key, run] : document.runs()) {
    text += fmt::format("r{}{} ", key, run.ShortDebugString());
  }
  for (const auto& [key, paragraph] : document.paragraphs()) {
    text += fmt::format("p{}{} ", key, paragraph.ShortDebugString());
  }
  std::vector<std::string> ranges;
  for (const auto& range : document.bookmarks().FindAllRanges()) {
    ranges.push_back(fmt::format("b{}-{}:{}", range.start, range.end, range.value->name().value()));
  }
  for (const auto& range : document.revision_ranges().FindAllRanges()) {
    ranges.push_back(
        fmt::format("v{}-{}:{}", range.start, range.end, range.value->ShortDebugString()));
  }
  std::ranges::sort(ranges);
  for (const std::string& range : ranges) text += range + " ";
  return text;
}

class GeneratedDocumentsTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  static void SetUpTestSuite() {
    ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  }

  // Imports `generated` and compares the document with a reading of its own; the length of its
  // text, or -1 after a fatal failure.
  int64_t ExpectTheirOwnReading(const GeneratedDocument& generated) {
    int64_t length = -1;
    ExpectTheirOwnReading(generated, length);
    return length;
  }

 private:
  void ExpectTheirOwnReading(const GeneratedDocument& generated, int64_t& length) {
    const std::string xml = Xml(generated, "w", false);
    const Result result = Import({.document_xml = xml});
    ASSERT_TRUE(result.error.ok()) << result.error->ToString();
    const core::doc::Document& document = *result.document;

    // The reading: text, the properties of each character, and where each run and mark lies.
    std::u16string text;
    std::vector<const GeneratedRun*> owner;  // Null for a paragraph mark.
    std::vector<int64_t> run_starts;
    std::vector<std::tuple<int64_t, int64_t, char>> revisions;
    for (const auto& paragraph : generated.paragraphs) {
      for (const GeneratedRun& run : paragraph) {
        run_starts.push_back(static_cast<int64_t>(text.size()));
        const std::u16string units = *lexconv::UtfConv<char16_t>(run.text);
        if (run.revision != ' ') {
          revisions.emplace_back(text.size(), text.size() + units.size(), run.revision);
        }
        text += units;
        owner.insert(owner.end(), units.size(), &run);
      }
      text += u'\r';
      owner.push_back(nullptr);
    }
    // The end of the last paragraph's runs.
    run_starts.push_back(static_cast<int64_t>(text.size()) - 1);
    ASSERT_EQ(MainText(document), text + u'\u000F') << xml;

    const std::vector<model::CTRPrWml> runs = RunProperties(document, 0, text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (owner[i] == nullptr) {
        EXPECT_TRUE(runs[i].is_placeholder()) << i << xml;
        continue;
      }
      EXPECT_EQ(runs[i].has_b() && runs[i].b().val().value(), owner[i]->bold) << i << xml;
      EXPECT_EQ(runs[i].has_i() && runs[i].i().val().value(), owner[i]->italic) << i << xml;
      EXPECT_FALSE(runs[i].is_placeholder()) << i << xml;
    }

    std::map<std::string, std::pair<int64_t, int64_t>> bookmarks;
    for (const auto& range : document.bookmarks().FindAllRanges()) {
      bookmarks[range.value->name().value()] = {range.start, range.end};
    }
    std::map<std::string, std::pair<int64_t, int64_t>> expected_bookmarks;
    for (const auto& [name, start, end] : generated.bookmarks) {
      expected_bookmarks[name] = {run_starts[start], run_starts[end]};
    }
    EXPECT_EQ(bookmarks, expected_bookmarks) << xml;

    std::vector<std::tuple<int64_t, int64_t, char>> found;
    for (const auto& range : document.revision_ranges().FindAllRanges()) {
      found.emplace_back(range.start, range.end,
                         range.value->type() == model::STRevisionType_runIns ? 'i' : 'd');
    }
    std::ranges::sort(found);
    EXPECT_EQ(found, revisions) << xml;

    // Other prefixes, character references and slices give the same model.
    const std::string described = Describe(document);
    const Result renamed = Import({.document_xml = Xml(generated, "ns7", true)});
    ASSERT_TRUE(renamed.error.ok());
    EXPECT_EQ(Describe(*renamed.document), described);
    const Result sliced =
        Import({.document_xml = xml}, {.mode = core::ImportMode::kSliced, .size = 7});
    ASSERT_TRUE(sliced.error.ok());
    EXPECT_EQ(Describe(*sliced.document), described) << xml;
    length = static_cast<int64_t>(text.size());
  }
};

TEST_F(GeneratedDocumentsTest, MatchTheirOwnReading) {
  std::mt19937 random(20261228);
  for (int round = 0; round < 60; ++round) ExpectTheirOwnReading(Generate(random));
}

// A long body goes to the document a block at a time, behind bookmarks and revisions that are
// still open: each lands where the text puts it all the same.
TEST_F(GeneratedDocumentsTest, LongBodiesMatchTheirOwnReading) {
  std::mt19937 random(20261230);
  int64_t longest = 0;
  for (int round = 0; round < 12; ++round) {
    longest = std::max(longest, ExpectTheirOwnReading(Generate(random, true)));
  }
  EXPECT_GT(longest, 3 * 65536);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
