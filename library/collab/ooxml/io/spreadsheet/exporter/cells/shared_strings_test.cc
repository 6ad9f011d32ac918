/*
 * Tests the shared strings in two steps: the ids that the cache gives, and the part that the
 * visitor writes from it. The cache tests build it from plain lists and ask for ids by index and
 * by content. The main part test puts a cache into the package context, runs the visitor, and
 * compares the tree's markup with that of one message mapped whole. The cache points into the
 * lists it was built from, so they must stay alive and unchanged until the visitor is done.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/rich_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

model::CTRst Rich(const std::vector<std::string>& runs) {
  model::CTRst rich;
  for (const std::string& run : runs) rich.add_r()->mutable_t()->set_value(run);
  return rich;
}

// The lambdas may refer to the parameters because the constructor calls them and keeps neither.
// The entries are another matter: the cache keeps views and pointers to them, so `strings` and
// `riches` must outlive it.
std::shared_ptr<SharedStringsCache> Cache(const std::vector<std::string>& strings,
                                          const std::vector<model::CTRst>& riches) {
  return std::make_shared<SharedStringsCache>(
      strings.size(), [&](size_t i) -> const std::string& { return strings[i]; }, riches.size(),
      [&](size_t i) -> const model::CTRst& { return riches[i]; });
}

TEST(SharedStrings, PlainTextsComeFirstAndRichTextsAfter) {
  const std::vector<std::string> strings = {"", "a", "b", "a"};
  const std::vector<model::CTRst> riches = {Rich({"a"}), Rich({"x", "y"}), Rich({"a"})};
  const auto cache = Cache(strings, riches);
  // Index 0 gives -1 although the empty text does hold id 0, as the lookup by text shows further
  // down. The second "a" takes the id of the first, so the plain texts use 0 to 2 and the rich
  // ones start at 3.
  EXPECT_EQ(cache->GetStringId(0), -1);
  EXPECT_EQ(cache->GetStringId(1), 1);
  EXPECT_EQ(cache->GetStringId(3), 1);
  EXPECT_EQ(cache->GetStringId(4), std::nullopt);
  EXPECT_EQ(cache->GetRichStringId(0), 3);
  EXPECT_EQ(cache->GetRichStringId(1), 4);
  EXPECT_EQ(cache->GetRichStringId(2), 3);
  EXPECT_EQ(cache->GetRichStringId(3), std::nullopt);
  EXPECT_EQ(cache->GetSharedStringId(""), 0);
  EXPECT_EQ(cache->GetSharedRichStringId(Rich({"x", "y"})), 4);
  EXPECT_EQ(cache->GetSharedRichStringId(Rich({"x"})), std::nullopt);
}

// Rich texts far longer than the blocks their encodings are hashed in still share an id exactly
// when their encodings are equal.
TEST(SharedStrings, LongRichTextsShareAnIdOnlyWhenEqual) {
  const std::string text(50'000, 'x');
  // The last one has the same characters as the first but in one run instead of two, so it encodes
  // differently and gets an id of its own.
  const std::vector<model::CTRst> riches = {Rich({text, "a"}), Rich({text, "b"}), Rich({text, "a"}),
                                            Rich({text + "a"})};
  const auto cache = Cache({}, riches);
  EXPECT_EQ(cache->GetRichStringId(0), 0);
  EXPECT_EQ(cache->GetRichStringId(1), 1);
  EXPECT_EQ(cache->GetRichStringId(2), 0);
  EXPECT_EQ(cache->GetRichStringId(3), 2);
  EXPECT_EQ(cache->GetSharedRichStringId(Rich({text, "b"})), 1);
  EXPECT_EQ(cache->rich_strings().size(), 3u);
  EXPECT_EQ(cache->rich_strings()[1], &riches[1]);
}

// The part reads nothing of the document but its kind.
class NoDocument final : public core::Docs {
 public:
  core::DocsType type() const override { return core::DocsType::kSheet; }
  void Clear() override {}
  std::shared_ptr<core::Docs> Clone() const override { return nullptr; }
  void BeforeOpenSet() override {}
  void AfterOpenSet() override {}
};

class SharedStringsPartTest : public testing::Test {
 protected:
  // Runs the visitor on a new part over `package_`, so a test has to put its cache there first.
  ErrorOr<VisitedPart> Visit() {
    auto part = std::make_shared<Part>(reltype::kSharedStrings, "/xl/sharedStrings.xml", "");
    auto context = std::make_shared<PartContext>(core::DocsType::kSheet, part, package_);
    SharedStringsVisitor visitor(std::make_shared<NoDocument>());
    return visitor.Process(context, "");
  }

  std::shared_ptr<PackageContext> package_ = std::make_shared<PackageContext>();
};

// The part holds every entry in id order, in the bytes that the general mapping writes for the
// message that holds them all: texts that need escapes, anywhere in them, an empty one, one longer
// than a piece of the markup, and rich texts with and without properties and blank runs, an empty
// one among them.
TEST_F(SharedStringsPartTest, WritesEveryEntryInIdOrderAsTheGeneralMapping) {
  observe::RegisterTypeObservers();
  const std::vector<std::string> strings = {
      "", "one", " padded ", "x<y & \"z\" 'q' >", "\x01ctl\ttab\nline\r", "_x0041_ \t",
      "\xEF\xBF\xBE", "\xEF\xBF\xBF\x7F", "\xC3 lone \xFF\xFE bytes \xED\xA0\xBD",
      std::string("nul\0in", 6), "_xD83D_ _x000d_ ]]> &amp;",
      // What needs care past the first eight bytes.
      "eight by_x0041_ then more", "0123456789abcdef\x01", "long plain text \xEF\xBF\xBE tail",
      "lines of\ttext\nand\rmore of it", "\t", "\r", std::string(3 << 20, 'w'), "one"};
  std::vector<model::CTRst> riches = {
      Rich({"Hello", " ", "World"}), Rich({"plain"}), model::CTRst(),
      Rich({"", "a\x02", " "}),      model::CTRst(),  Rich({""})};
  riches[2].mutable_t()->set_value(" inline <text>");
  riches[3].mutable_t()->set_value("own");
  model::CTRElt& marked = *riches[1].add_r();
  marked.mutable_t()->set_value("struck & fonted");
  marked.mutable_r_pr()->add_eg_r_pr_elt()->mutable_strike()->set_value(true);
  marked.mutable_r_pr()->add_eg_r_pr_elt()->mutable_r_font()->set_value("Calibri & co");
  // Built only after the edits above, since ids follow the encodings at this moment: earlier,
  // riches 2 and 4 were both empty and would have shared an id.
  package_->PutExtra(ExtraType::kSharedStrings, Cache(strings, riches));
  ErrorOr<VisitedPart> visited = Visit();
  ASSERT_TRUE(visited.ok()) << visited.ToString();
  const TreeNode& root = *visited->tree;
  EXPECT_EQ(root.name, "sst");
  EXPECT_EQ(root.namespaces->Find("")->uri, kDefaultSheetNs);

  model::CTSst sst;
  for (const std::string& text : strings) {
    // The last text repeats "one" and has no entry of its own. It is told by its address, as
    // comparing texts would leave out both.
    if (&text != &strings.back()) sst.add_si()->mutable_t()->set_value(text);
  }
  for (const model::CTRst& rich : riches) {
    model::CTRst& entry = *sst.add_si();
    entry = rich;
    NormalizeRstString(entry);
  }
  // The blank run went into the run after it.
  EXPECT_EQ(sst.si(strings.size() - 1).r_size(), 2);
  sst.mutable_count()->set_value(sst.si_size());
  sst.mutable_unique_count()->set_value(sst.si_size());
  ErrorOr<TreeNodePtr> mapped =
      ExportSheetPart(sst, "sst", std::make_shared<ExportContext>(), "SharedStrings");
  ASSERT_TRUE(mapped.ok());
  std::string written;
  AppendMarkup(written, root);
  std::string expected;
  AppendMarkup(expected, **mapped);
  // The trees differ in shape, as the visitor hangs pieces of markup under the root, so their
  // bytes are compared. EXPECT_TRUE keeps megabytes of text out of a failure's message.
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  EXPECT_NE(written.find("<t xml:space=\"preserve\"> padded </t>"), std::string::npos);
  // The first underscore is written as _x005F_, so that a reader does not take the text for an
  // escaped A.
  EXPECT_NE(written.find("<t xml:space=\"preserve\">_x005F_x0041_ \t</t>"), std::string::npos);
  // 18 different plain texts and 6 rich ones.
  EXPECT_EQ(root.attributes.Get("count"), "24");
  EXPECT_EQ(root.attributes.Get("uniqueCount"), "24");
}

TEST_F(SharedStringsPartTest, FailsWithoutACache) {
  // Nothing was put into `package_`, which is new for each test.
  ErrorOr<VisitedPart> visited = Visit();
  EXPECT_EQ(visited.code(), 15021);
  EXPECT_EQ(visited.error->message, "invalid shared string cache");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
