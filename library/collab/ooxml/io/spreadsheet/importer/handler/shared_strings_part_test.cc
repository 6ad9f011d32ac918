/*
 * Checks that CTSstHandler, which reads the shared strings item by item, builds the same table as
 * one mapping of the whole part. Walked drives the handler through an XmlTreeWalker and returns
 * the table it left in the workbook cache, while Mapped imports the tree of the same XML in one
 * go. The first test compares the two over parts that Part builds; the second cuts a part short,
 * where there is no whole tree to compare with, and checks the items directly.
 */
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/walker/xml_tree_walker.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The table that the import keeps of the part `xml`, walked as the import walks it, with the
// hooks that the program runs.
std::shared_ptr<const model::CTSst> Walked(std::string_view xml, bool complete = true) {
  // Registered before the first item is read, since the hook that runs after an item is what reads
  // escapes such as _x0041_ in its text.
  observe::RegisterTypeObservers();
  auto package = std::make_shared<PackageContext>(nullptr);
  const auto context = std::make_shared<PartContext>(
      std::make_shared<Part>("type", "/xl/sharedStrings.xml", ""), package);
  XmlTreeWalker walker(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
  walker.RegisterContext(context);
  // The part's root finds no open handler and gets the CTSstHandler below; a later element asks
  // the open handler for its own. The namespace can be left empty here because
  // CTSstHandler::SpecificSubHandler looks at neither of its arguments.
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    if (Handler* parent = walker.CurrentHandler()) {
      return parent->SpecificSubHandler({}, SplitNamespace(event.name()).second);
    }
    return std::make_shared<CTSstHandler>(nullptr);
  });
  (void)walker.Walk();
  // The walk's own result is dropped; whether the root was read to its end is what the caller
  // states, so a test of a cut part passes false.
  EXPECT_EQ(walker.complete(), complete);
  // The handler puts its message in the cache at the root's start tag, so the table is found here
  // even if the end tag never comes. The callers still check for null, which is what stays when no
  // root was started.
  return GetOrCreateWorkbookExtra(*context)->workbook_cache->shared_strings;
}

// The table as the mapping reads the whole part.
model::CTSst Mapped(std::string_view xml) {
  observe::RegisterTypeObservers();
  // The tree is dereferenced unchecked, so `xml` has to be well formed; a part that breaks off
  // goes through Walked alone.
  model::CTSst message;
  (void)rio::Import(*ReadXmlFromString(xml), message, std::make_shared<ImportContext>());
  return message;
}

// Wraps `items` in a root with fixed count and uniqueCount, whatever the items are, so that the
// comparison also covers the root's attributes, which the handler maps only at the end tag. `root`
// and `declaration` change together: "x:sst" needs "xmlns:x". Keep this below Walked, which names
// the type Part that this function would hide.
std::string Part(std::string_view items, std::string_view root = "sst",
                 std::string_view declaration = "xmlns") {
  return std::string("<") + std::string(root) + " " + std::string(declaration) + "=\"" +
         std::string(kMain) + "\" count=\"9\" uniqueCount=\"7\">" + std::string(items) + "</" +
         std::string(root) + ">";
}

TEST(SharedStringsPartTest, KeepsTheTableThatTheMappingOfTheWholePartGives) {
  // The parts cover each way through TakeChild: plain texts taken directly, items with runs,
  // phonetics or unknown attributes mapped one by one, and children left to the end tag. With
  // first, extLst, late, the first item goes straight into the message, extLst goes to the rest
  // and so does late after it, and the end tag puts what maps of the rest behind first.
  const std::string parts[] = {
      Part(R"(<si><t>one</t></si><si><t xml:space="preserve"> two &amp; three </t></si>)"
           R"(<si><t>_xFFFE_ _x000D__x000a_ _x005F_x0041_ _xD83D__xDE00_ _xD83D_</t></si>)"
           R"(<si><bogus/></si><si><t><b/></t></si>)"
           R"(<si><t/></si><si/><si>
             <t>indented</t>
           </si>)"),
      Part(R"(<si><r><rPr><b/><sz val="11"/><color rgb="FFFF0000"/></rPr><t>bold</t></r>)"
           R"(<r><t xml:space="preserve"> plain</t></r></si><si><t>after</t></si>)"),
      Part(R"(<si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></si>)"),
      Part(R"(<si><t>a</t><t>b</t></si><si><t unknown="1">c</t></si><si x="1"><t>d</t></si>)"),
      Part(R"(<si><t>first</t></si><extLst><ext uri="{X}"/></extLst><si><t>late</t></si>)"),
      Part(R"(<other/><si><t>behind</t></si>)"),
      Part(R"(<si><t> lead and trail </t></si><si><t xml:space="default"> kept? </t></si>)"
           R"(<si><t xml:space="preserve" xml:lang="en">lang</t></si><si>loose<t>text</t></si>)"
           R"(<si><t xmlns="urn:other">foreign</t></si><si><t>&#13;&#x9;&lt;&#xFFFD;</t></si>)"
           R"(<si><t><![CDATA[<raw> & _x0041_]]></t></si><si><t>_X0041_ _x41_ _x0041</t></si>)"
           R"(<si><t>)" +
           std::string(100'000, 'l') + R"(</t></si>)"),
      Part(R"(<x:si><x:t>prefixed</x:t></x:si><x:si><x:t xmlns:x="urn:other">moved</x:t></x:si>)",
           "x:sst", "xmlns:x"),
      Part(""),
  };
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    const std::shared_ptr<const model::CTSst> walked = Walked(part);
    ASSERT_NE(walked, nullptr);
    // Equals tells a field set to its default from an unset one and compares items in order, so an
    // empty text that lost its `t`, or two items swapped, fails here.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*walked, Mapped(part)))
        << walked->DebugString() << "\n"
        << Mapped(part).DebugString();
  }
}

TEST(SharedStringsPartTest, APartThatBreaksOffKeepsTheItemsRead) {
  std::string part = Part("<si><t>one</t></si><si><t>two</t></si><si><t>thr</t></si>");
  // Only the length of the literal is used, so it must match the tail that Part wrote: the third
  // item and the root's end tag. What remains stops right after the second item.
  part.resize(part.size() - std::string_view("<si><t>thr</t></si></sst>").size());
  const std::shared_ptr<const model::CTSst> walked = Walked(part, false);
  ASSERT_NE(walked, nullptr);
  // Both items were added to the cached message as they were read, without waiting for the root's
  // end.
  ASSERT_EQ(walked->si_size(), 2);
  EXPECT_EQ(walked->si(0).t().value(), "one");
  EXPECT_EQ(walked->si(1).t().value(), "two");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
