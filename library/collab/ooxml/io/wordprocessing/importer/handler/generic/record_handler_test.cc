/*
 * Runs small WordprocessingML fragments through a tree walker and compares the messages that reach
 * the root with expected ones. Walk wraps a fragment in a root element and builds a handler for
 * each element that has a row in the local table. The root is subscribed before the walk, because
 * messages arrive while it runs, and each is kept as a name and its debug text.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_specs.h"
#include "collab/ooxml/walker/xml_tree_walker.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The properties of a table row collect two of their children.
constexpr ChildRule kTrPrChildren[] = {{"cantSplit", "cant_split"},
                                       {"tblHeader", "tbl_header", /*first_wins=*/true}};
const RecordSpec kTrPr{
    .prototype = &PrototypeOf<model::CTTrPr>, .attributes = {}, .children = kTrPrChildren};

// A test can use only elements listed here: Walk gives an element without a row no handler.
const ElementRow kRows[] = {
    RecordRow(xmlns::kW, "trPr", kTrPr),
    RecordRow(xmlns::kW, "cantSplit", kOnOffRecord),
    RecordRow(xmlns::kW, "tblHeader", kOnOffRecord),
    RecordRow(xmlns::kW, "gridSpan", kDecimalNumberRecord),
    RecordRow(xmlns::kW, "vMerge", kMergeRecord),
    RecordRow(xmlns::kW, "pStyle", kStringRecord),
};

// What reaches the root scope.
struct Root final : committer::Observable {
  void Receive(std::string_view name, MessagePtr message) override {
    received.emplace_back(name, message->ShortDebugString());
  }
  // Kept in order of arrival, which the tests compare as well.
  std::vector<std::pair<std::string, std::string>> received;
};

std::vector<std::pair<std::string, std::string>> Walk(std::string_view body) {
  const ElementTable table(kRows, {});
  auto committer =
      std::make_shared<DocumentCommitter>(std::make_shared<committer::SingleRootScopeObservers>(
          std::make_shared<committer::PropertyObservers>(std::make_shared<SubjectSender>())));
  Root root;
  committer->Subscribe(root);
  FactoryState factory{.table = &table, .committer = committer};
  const std::string xml =
      std::string("<x xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">")
          .append(body)
          .append("</x>");
  XmlTreeWalker walker(nio::Buffer::Wrap(xml.data(), static_cast<int64_t>(xml.size())).AsSource());
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    // The prefix is compared as text, so rows are found only for names written with "w:". The
    // wrapper x has no such prefix and gets no handler.
    const auto [prefix, local_name] = SplitNamespace(event.name());
    const ElementEntry* row = table.Find(prefix == "w" ? xmlns::kW : "", local_name);
    return row ? BuildRow(*row, factory) : nullptr;
  });
  // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void. After
  // a failed walk the pairs gathered so far are still returned.
  EXPECT_TRUE(walker.Walk().ok());
  return root.received;
}

TEST(RecordHandlerTest, ConvertsAttributesAndLeavesOutWhatDoesNotConvert) {
  // An empty "val { }" is a value that was set to its default: false for "off", the empty text for
  // pStyle. An empty string means that no field was set, as for "x", which has no digits, and
  // "Restart", whose case differs. 4294967297 is 2^32 + 1 and keeps its low 32 bits, 1.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"cantSplit", "val { value: true }"},
      {"cantSplit", "val { }"},
      {"gridSpan", "val { value: 12 }"},
      {"gridSpan", "val { value: 1 }"},
      {"gridSpan", ""},
      {"vMerge", "val: STMerge_restart"},
      {"vMerge", ""},
      {"pStyle", "val { }"},  // The empty text.
      {"pStyle", ""},
  };
  EXPECT_EQ(Walk(R"(<w:cantSplit/><w:cantSplit w:val="off"/>)"
                 R"(<w:gridSpan w:val=" 12pt"/><w:gridSpan w:val="4294967297"/>)"
                 R"(<w:gridSpan w:val="x"/><w:vMerge w:val="restart"/><w:vMerge w:val="Restart"/>)"
                 R"(<w:pStyle w:val=""/><w:pStyle/>)"),
            expected);
}

// The second cantSplit replaces the first, so "0" gives way to true. For tblHeader first_wins
// keeps true and ignores the later "0". The gridSpan has no child rule and is left out, and no
// child reaches the root by itself.
TEST(RecordHandlerTest, CollectsTheMessagesOfItsChildren) {
  EXPECT_EQ(
      Walk(R"(<w:trPr><w:cantSplit w:val="0"/><w:cantSplit/><w:tblHeader/>)"
           R"(<w:tblHeader w:val="0"/><w:gridSpan w:val="2"/></w:trPr>)"),
      (std::vector<std::pair<std::string, std::string>>{
          {"trPr", "cant_split { val { value: true } } tbl_header { val { value: true } }"}}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
