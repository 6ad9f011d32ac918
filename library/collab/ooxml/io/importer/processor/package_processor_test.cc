/*
 * Writes small Word packages to a zip file in a temporary directory, imports them through
 * PackageProcessor, and compares the parts that were read, the error or the warnings with what is
 * expected. A test first calls one of the two writers and then Import, which share one file path.
 * Import runs a CountingStrategy over the package, and the strategy counts into a map that the
 * test owns. For random graphs the expected map comes from Reachable, a separate search of the
 * same graph.
 */
#include "collab/ooxml/io/importer/processor/package_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::processor {
namespace {

// A relationship type is this prefix and a short name, so with "header" it ends in
// "/relationships/header".
constexpr std::string_view kTransitional =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// A package written with this prefix has to give the same reads as one written with kTransitional,
// although CountingStrategy registers each type just once.
constexpr std::string_view kStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
constexpr std::string_view kMainContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// Headers that refer to other headers, with cycles and shared targets.
struct Graph {
  // The headers that the main part refers to, as indexes into `headers`. An index may occur more
  // than once.
  std::vector<int> roots;
  // Entry i lists the targets of header i, which is stored as /word/header<i>.xml.
  std::vector<std::vector<int>> headers;
};

Graph RandomGraph(std::mt19937& random) {
  Graph graph;
  const int count = std::uniform_int_distribution(1, 15)(random);
  std::uniform_int_distribution<int> header(0, count - 1);
  graph.headers.resize(count);
  // Drawn with replacement, so roots may repeat: with a count of 1, all three are header 0.
  for (int i = 0; i < 3; ++i) graph.roots.push_back(header(random));
  for (auto& targets : graph.headers) {
    // The number of targets is drawn once, when the loop starts. A header may draw itself or the
    // same target twice.
    for (int e = std::uniform_int_distribution(0, 3)(random); e > 0; --e) {
      targets.push_back(header(random));
    }
  }
  return graph;
}

// Targets {2, 2} give rId1 and rId2, both leading to header2.xml: the ids stay unique where
// targets repeat. The target is relative, so from a part in /word it resolves to
// /word/header2.xml.
std::string Rels(std::string_view base, std::string_view name, const std::vector<int>& targets) {
  std::string xml =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (size_t i = 0; i < targets.size(); ++i) {
    xml += R"(<Relationship Id="rId)" + std::to_string(i + 1) + R"(" Type=")" + std::string(base) +
           std::string(name) + R"(" Target="header)" + std::to_string(targets[i]) + R"(.xml"/>)";
  }
  return xml + "</Relationships>";
}

// Reads each part as far as its strategy goes, and counts the parts that it reads.
class CountingStrategy final : public PackageStrategy {
 public:
  // `reads` is kept by reference here and in each strategy made, so it must outlive the import.
  explicit CountingStrategy(std::map<std::string, int>& reads)
      : PackageStrategy({}), reads_(reads) {
    for (const std::string_view type :
         {reltype::kOfficeDocument, reltype::kHeader, reltype::kCustomXml}) {
      // The provider captures `this`, which stays valid because PackageStrategy can't be copied
      // and the provider is stored in the strategy itself.
      AddStrategyProvider(type, [this](const PartPtr& part) -> PartStrategyList {
        return {std::make_shared<Counting>(part, xmlns_resolver(), reads_)};
      });
    }
  }

 private:
  class Counting final : public PartStrategy {
   public:
    // Without handler factories no element gets a handler, so the part is walked for its XML
    // alone.
    Counting(PartPtr part, std::shared_ptr<XmlnsResolver> resolver,
             std::map<std::string, int>& reads)
        : PartStrategy(std::move(part), nullptr, nullptr, std::move(resolver), nullptr),
          reads_(reads) {}
    // XMLProcessor calls this before it opens the part, so a part whose walk then fails is counted
    // too.
    ErrorRef BeforeExecution() override {
      ++reads_[descriptor->location];
      return {};
    }

   private:
    std::map<std::string, int>& reads_;
  };

  std::map<std::string, int>& reads_;
};

class ImportGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ReadsInkAndLeavesCustomXmlDataOut lowers this level for its import and sets it back
    // afterwards.
    SetLogEnabledLevel(LogLevel::kAssert);
    ASSERT_TRUE(directory_.ok());
  }

  std::string Path() const { return directory_->path().text() + "/in.docx"; }

  // Writes the graph as a package whose relationships are of the family `base`. The header
  // `broken`, if any, is malformed, and without `with_main` the main part is missing.
  void WritePackage(const Graph& graph, std::string_view base, int broken = -1,
                    bool with_main = true) {
    auto archive =
        nio::zip::CreateZipFileSystem({.flags = nio::zip::kZipCreateTruncate, .path = Path()});
    ASSERT_TRUE(archive.ok());
    // A failed ASSERT returns from the lambda alone: the test is marked as failed, but the writes
    // after it still run.
    const auto write = [&](std::string_view location, const std::string& bytes) {
      ASSERT_TRUE(exporter::WritePartBytes(*archive, location, bytes).ok()) << location;
    };
    write(
        "/[Content_Types].xml",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType=")" +
            std::string(kMainContentType) + R"("/></Types>)");
    write("/_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type=")" +
              std::string(base) +
              R"(officeDocument" Target="word/document.xml"/></Relationships>)");
    if (with_main) write("/word/document.xml", "<document/>");
    // Written even without the main part, so that the part itself is all that is missing.
    write("/word/_rels/document.xml.rels", Rels(base, "header", graph.roots));
    for (size_t i = 0; i < graph.headers.size(); ++i) {
      const std::string name = "header" + std::to_string(i) + ".xml";
      // The mismatched end tag makes the part malformed. One that merely stopped early would be
      // accepted, since a header is read as far as it goes. The cast keeps the comparison signed,
      // so that -1 matches no header.
      write("/word/" + name, static_cast<int>(i) == broken ? "<hdr><p></hdr>" : "<hdr/>");
      write("/word/_rels/" + name + ".rels", Rels(base, "header", graph.headers[i]));
    }
  }

  // Writes a main part that relates, as customXml, one part of each of `items`.
  void WriteCustomXml(const std::vector<std::string>& items) {
    auto archive =
        nio::zip::CreateZipFileSystem({.flags = nio::zip::kZipCreateTruncate, .path = Path()});
    ASSERT_TRUE(archive.ok());
    const auto write = [&](std::string_view location, const std::string& bytes) {
      ASSERT_TRUE(exporter::WritePartBytes(*archive, location, bytes).ok()) << location;
    };
    const std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    write("/[Content_Types].xml",
          R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/word/document.xml" ContentType=")" +
              std::string(kMainContentType) + R"("/></Types>)");
    write("/_rels/.rels", relationships + R"(<Relationship Id="rId1" Type=")" +
                              std::string(reltype::kOfficeDocument) +
                              R"(" Target="word/document.xml"/></Relationships>)");
    write("/word/document.xml", "<document/>");
    std::string related = relationships;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string name = "item" + std::to_string(i) + ".xml";
      // The target is relative to /word, so "../customXml/item0.xml" resolves to
      // /customXml/item0.xml, the location under which the item is written.
      related += R"(<Relationship Id="rId)" + std::to_string(i + 1) + R"(" Type=")" +
                 std::string(reltype::kCustomXml) + R"(" Target="../customXml/)" + name + R"("/>)";
      write("/customXml/" + name, items[i]);
    }
    // Comes last because the loop above gathers its relationships.
    write("/word/_rels/document.xml.rels", related + "</Relationships>");
  }

  ErrorRef Import(std::map<std::string, int>& reads) {
    auto archive = nio::zip::CreateZipFileSystem({.path = Path()});
    if (!archive.ok()) return std::move(archive.error);
    PackageProcessor processor(*archive, nullptr);
    // Each import needs a new strategy: it remembers the resolved parts by location, so a second
    // walk with the same one would pass over them.
    return processor.Process(std::make_shared<CountingStrategy>(reads));
  }

  // Created before SetUp runs, which checks it before a test uses Path.
  ErrorOr<nio::TemporaryDirectory> directory_ = nio::TemporaryDirectory::Create();
};

// With roots {0} and headers {{1}, {0}}, it takes 0, then 1, then meets 0 again and stops, giving
// the main part and two headers with a count of 1 each.
std::map<std::string, int> Reachable(const Graph& graph) {
  std::map<std::string, int> reads{{"/word/document.xml", 1}};
  std::vector<int> pending = graph.roots;
  while (!pending.empty()) {
    const int next = pending.back();
    pending.pop_back();
    // A header already in the map isn't expanded again, which is what ends the loop on a cycle.
    if (!reads.try_emplace("/word/header" + std::to_string(next) + ".xml", 1).second) continue;
    pending.insert(pending.end(), graph.headers[next].begin(), graph.headers[next].end());
  }
  return reads;
}

TEST_F(ImportGraphTest, ReadsEachReachablePartOnceInBothFamilies) {
  // The fixed seed repeats the same graphs on each run with the same standard library.
  std::mt19937 random(19);
  for (int round = 0; round < 40; ++round) {
    const Graph graph = RandomGraph(random);
    for (const std::string_view base : {kTransitional, kStrict}) {
      WritePackage(graph, base);
      std::map<std::string, int> reads;
      ASSERT_TRUE(Import(reads).ok()) << round << " " << base;
      // Comparing whole maps catches a part that was missed, one that was read twice and one that
      // shouldn't have been reached.
      EXPECT_EQ(reads, Reachable(graph)) << round << " " << base;
    }
  }
}

// The walk keeps its own stack, so a chain of relationships may be as long as the package.
TEST_F(ImportGraphTest, ReadsLongChains) {
  constexpr int kLength = 20000;
  Graph chain{.roots = {0}, .headers = std::vector<std::vector<int>>(kLength)};
  // The last header gets no target, so the chain ends there.
  for (int i = 0; i + 1 < kLength; ++i) chain.headers[i] = {i + 1};
  WritePackage(chain, kTransitional);
  std::map<std::string, int> reads;
  ASSERT_TRUE(Import(reads).ok());
  // The main part is counted besides the headers, which makes 20001.
  EXPECT_EQ(reads.size(), kLength + 1u);
}

TEST_F(ImportGraphTest, AMalformedPartIsNamedInTheFailure) {
  // The two headers refer to each other, and just header 1 is broken, so the error has to name the
  // right one.
  const Graph graph{.roots = {0}, .headers = {{1}, {0}}};
  WritePackage(graph, kTransitional, /*broken=*/1);
  std::map<std::string, int> reads;
  const ErrorRef error = Import(reads);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.code(), kPartWalkError.code);
  EXPECT_THAT(error->ToString(), ::testing::HasSubstr("/word/header1.xml"));
}

TEST_F(ImportGraphTest, AMissingMainPartFails) {
  // The package relationship still points to word/document.xml, which isn't there.
  WritePackage({.roots = {}, .headers = {}}, kTransitional, -1, /*with_main=*/false);
  std::map<std::string, int> reads;
  EXPECT_EQ(Import(reads).code(), kNotOfficeFileError.code);
}

// The customXml relationship type serves ink, which is read, and custom XML data, which is left out
// unread however it is written; each item left out is warned of, but for an empty bibliography.
TEST_F(ImportGraphTest, ReadsInkAndLeavesCustomXmlDataOut) {
  constexpr std::string_view kInk = "http://www.w3.org/2003/InkML";
  // The start tag is left open, so that each item below can add attributes, content or an end of
  // its own.
  const std::string sources =
      R"(<b:Sources xmlns:b="http://schemas.openxmlformats.org/officeDocument/2006/bibliography")";
  struct Item {
    std::string xml;
    // Whether CountingStrategy gets to see the part, even if its walk fails later.
    bool read;
    bool warned;
  };
  // An item's position gives its file number. Ink is told by local name and namespace together, so
  // `<ink/>` and an InkML `trace` root are both left out. The third item is read and also warned
  // of: it is counted before its walk fails, and a malformed part of this type is then left out
  // with a warning.
  const std::vector<Item> items = {
      {"<inkml:ink xmlns:inkml=\"" + std::string(kInk) + "\"><inkml:trace/></inkml:ink>", true,
       false},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- drawn --><ink xmlns=\"" + std::string(kInk) +
           "\"/>",
       true, false},
      {"<ink xmlns=\"" + std::string(kInk) + "\"><unclosed></ink>", true, true},
      {"<ink/>", false, true},
      {"<i:ink xmlns:i=\"urn:other\"/>", false, true},
      {"<inkml:trace xmlns:inkml=\"" + std::string(kInk) + "\"/>", false, true},
      {"<CoverPageProperties xmlns=\"urn:cover\"><Abstract>a</Abstract></CoverPageProperties>",
       false, true},
      {"<root><unclosed></root>", false, true},
      {"not XML", false, true},
      {"", false, true},
      {sources + R"( SelectedStyle="\APA.XSL"/>)", false, false},
      {sources + "> </b:Sources>", false, false},
      {R"(<Sources xmlns="http://purl.oclc.org/ooxml/officeDocument/bibliography"/>)", false,
       false},
      {sources + "><b:Source><b:Tag>Doe26</b:Tag></b:Source></b:Sources>", false, true},
      {sources + ">", false, true},
  };
  std::vector<std::string> bytes;
  std::map<std::string, int> expected{{"/word/document.xml", 1}};
  std::vector<std::string> expected_warnings;
  for (const auto& [xml, read, warned] : items) {
    // The size before the push is the index of this item, matching the name that WriteCustomXml
    // gives it.
    const std::string location = "/customXml/item" + std::to_string(bytes.size()) + ".xml";
    if (read) expected[location] = 1;
    if (warned) expected_warnings.push_back(location);
    bytes.push_back(xml);
  }
  WriteCustomXml(bytes);
  // The warnings, by the location that each names.
  std::vector<std::string> warnings;
  SetLogEnabledLevel(LogLevel::kWarning);
  SetLogHandler([&warnings](const Log& record) {
    const size_t at = record.message.find("/customXml/");
    if (record.level == LogLevel::kWarning && at != std::string::npos) {
      // Takes the text from the location up to the next space. Without a space the length is huge,
      // and substr stops at the end of the message.
      warnings.push_back(record.message.substr(at, record.message.find(' ', at) - at));
    }
    return true;
  });
  std::map<std::string, int> reads;
  const ErrorRef error = Import(reads);
  // The handler refers to the local `warnings`, so it is removed before the ASSERT below can leave
  // the test.
  SetLogHandler(nullptr);
  SetLogEnabledLevel(LogLevel::kAssert);
  ASSERT_TRUE(error.ok());
  EXPECT_EQ(reads, expected);
  std::ranges::sort(warnings);
  // The expected list needs sorting too: it was filled by number, but as text item10 comes before
  // item2.
  std::ranges::sort(expected_warnings);
  EXPECT_EQ(warnings, expected_warnings);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::processor
