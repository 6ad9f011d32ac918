/*
 * Runs one small document through both walkers and compares logs of what the handlers received.
 * Recorder and the other handlers are made by a factory, one for each element, and write to
 * variables of the test, which outlive them. The parameterized tests hold for the stream and the
 * tree alike; the later ones mostly use the stream walker, as they test looking ahead, taking
 * grandchildren, parser failures and cancelling. Many expectations use fixed log positions, so a
 * change to `kXml` means going through them all.
 */
#include "collab/ooxml/walker/walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/walker/tree_node_walker.h"
#include "collab/ooxml/walker/xml_tree_walker.h"

namespace brevane::docs::ooxml::importer {
namespace {

// m:x mixes text with elements, which is where the two walkers differ: the stream reports `one`
// and `three` apart, the tree `onethree` in one event after the children. The four y sit at three
// depths: two in m:x, one in z, one in r.
constexpr std::string_view kXml =
    R"(<r xmlns:m="urn:m"><m:x a="1">one<y>two</y><y/>three<z><y>four</y></z></m:x>)"
    R"(<y>five</y></r>)";

// The elements of a tree as "<name" text... ">", depth first.
std::string Show(const TreeNode& node) {
  // Text is shown ahead of the children wherever it stood in the document, since a node holds it
  // as one string.
  std::string out = "<" + node.name;
  if (!node.text.empty()) out += " '" + node.text + "'";
  for (const TreeNodePtr& child : node.children) out += Show(*child);
  return out + ">";
}

// Writes the characters and end tags that it gets into `log`.
struct EventLog : Handler {
  explicit EventLog(std::vector<std::string>& log) : log(log) {}

  ErrorRef ProcessCharacters(const PartContextPtr&, Extractor&,
                             const CharacterEvent& event) override {
    log.push_back("text " + std::string(event.characters()));
    return {};
  }
  ErrorRef ProcessEndTag(const PartContextPtr&, Extractor&, const EndEvent& event) override {
    log.push_back("end " + std::string(event.name()));
    return {};
  }

  // Shared by the handlers of all elements, so that the log shows the order of events across them.
  std::vector<std::string>& log;
};

// Writes every event it gets into `log`; at the element named `extract_at`, extracts first.
struct Recorder final : EventLog {
  Recorder(std::vector<std::string>& log, std::string_view extract_at, ExtractorOption option)
      : EventLog(log), extract_at(extract_at), option(option) {}

  ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                           const StartEvent& event) override {
    // The extract is logged ahead of the start entry. For m:x, the second element of the document,
    // that makes it log[1], which the tests below rely on.
    if (event.name() == extract_at)
      log.push_back("extracted " + Show(*extractor.ExtractSub(option)));
    log.push_back("start " + event.name());
    return {};
  }

  std::string_view extract_at;
  ExtractorOption option;
};

// kStream parses while it walks; kTree parses the whole input into a tree first and then replays
// that.
enum class Road { kStream, kTree };

// Walks `kXml` with a Recorder for each element and returns their common log. The walk itself has
// to succeed on both roads.
std::vector<std::string> Walk(Road road, std::string_view extract_at = "",
                              ExtractorOption option = {}) {
  std::vector<std::string> log;
  const auto register_recorders = [&](Walker& walker) {
    walker.RegisterHandlerFactory(
        [&](const StartEvent&) { return std::make_shared<Recorder>(log, extract_at, option); });
  };
  if (road == Road::kStream) {
    XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
    register_recorders(walker);
    EXPECT_TRUE(walker.Walk().ok());
    EXPECT_TRUE(walker.complete());
  } else {
    TreeNodeWalker walker;
    register_recorders(walker);
    EXPECT_TRUE(walker.Walk(*ReadXmlFromString(kXml)).ok());
  }
  return log;
}

// Removes every entry equal to `entry`, not just the first.
std::vector<std::string> Without(std::vector<std::string> log, std::string_view entry) {
  std::erase(log, std::string(entry));
  return log;
}

class WalkerTest : public testing::TestWithParam<Road> {};

TEST_P(WalkerTest, ExtractingWithoutConsumingChangesNoEvent) {
  const std::vector<std::string> plain = Walk(GetParam());
  // m:x has three child elements, so 1 and 2 stop within its content, 3 is reached exactly at the
  // last child, and 100 is never reached.
  for (const int32_t limit : {1, 2, 3, 100}) {
    const std::vector<std::string> log =
        Walk(GetParam(), "m:x", {.consume = false, .extract_limit = limit});
    // Exactly one entry more than the plain walk, so taking out the extract at log[1] must give
    // the plain log back. This also makes sure that log[1] exists.
    ASSERT_EQ(log.size(), plain.size() + 1);
    EXPECT_EQ(Without(log, log[1]), plain) << limit;
  }
  const std::vector<std::string> whole = Walk(GetParam(), "m:x", {.consume = false});
  EXPECT_EQ(whole[1], "extracted <m:x 'onethree'<y 'two'><y><z<y 'four'>>>");
}

// The whole content of m:x goes into the extract, but its end tag is not content: `end m:x` still
// reaches the handler.
TEST_P(WalkerTest, ConsumedContentReachesNoHandler) {
  EXPECT_EQ(
      Walk(GetParam(), "m:x"),
      (std::vector<std::string>{"start r", "extracted <m:x 'onethree'<y 'two'><y><z<y 'four'>>>",
                                "start m:x", "end m:x", "start y", "text five", "end y", "end r"}));
}

TEST_P(WalkerTest, AConsumingLimitLeavesTheRestToTheWalk) {
  const std::vector<std::string> log = Walk(GetParam(), "m:x", {.extract_limit = 1});
  // The stream collects text as it passes it, so `one` comes along with the first y. The tree
  // holds the text of m:x in one piece and hands it out only while the limit is not reached; with
  // one child taken it stays for the walk.
  EXPECT_EQ(log[1], GetParam() == Road::kStream ? "extracted <m:x 'one'<y 'two'>>"
                                                : "extracted <m:x<y 'two'>>");
  // The second y and all after it are walked; the first y is not.
  EXPECT_EQ(std::ranges::count(log, "start y"), 3);
  EXPECT_EQ(std::ranges::count(log, "text two"), 0);
  EXPECT_EQ(std::ranges::count(log, "text four"), 1);
}

// Prefix m is declared on r, outside the extracted element, and must still resolve from the
// extracted root, which also keeps its attributes.
TEST_P(WalkerTest, TheExtractedRootCarriesItsNamespaces) {
  std::vector<std::string> log;
  TreeNodePtr extracted;
  struct Taker final : Handler {
    explicit Taker(TreeNodePtr& extracted) : extracted(extracted) {}
    ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                             const StartEvent& event) override {
      if (event.name() == "m:x") extracted = extractor.ExtractSub({});
      return {};
    }
    // The handler may be gone once its element has ended, so the result goes to a variable of the
    // test.
    TreeNodePtr& extracted;
  };
  const auto factory = [&](const StartEvent&) { return std::make_shared<Taker>(extracted); };
  if (GetParam() == Road::kStream) {
    XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
    walker.RegisterHandlerFactory(factory);
    ASSERT_TRUE(walker.Walk().ok());
  } else {
    TreeNodeWalker walker;
    walker.RegisterHandlerFactory(factory);
    ASSERT_TRUE(walker.Walk(*ReadXmlFromString(kXml)).ok());
  }
  ASSERT_TRUE(extracted && extracted->namespaces);
  EXPECT_EQ(extracted->namespaces->Find("m")->uri, "urn:m");
  EXPECT_EQ(extracted->attributes.Get("a"), "1");
}

// These instances run as Roads/WalkerTest, apart from the plain TEST(WalkerTest, ...) cases below.
INSTANTIATE_TEST_SUITE_P(Roads, WalkerTest, testing::Values(Road::kStream, Road::kTree));

// Fails at every start tag of a `y`, with the number of the failure.
struct Failer final : Handler {
  explicit Failer(int& failures) : failures(failures) {}
  ErrorRef ProcessStartTag(const PartContextPtr&, Extractor&, const StartEvent& event) override {
    return event.name() == "y" ? MakeError(++failures) : ErrorRef();
  }
  // Counts across all handlers and, in the test below, across two walks, so the error code tells
  // which failure was returned.
  int& failures;
};

// Covers two rules: an element without a handler does not cut off its children, and of several
// failures the first is returned. The stream stops at that failure, the replay does not.
TEST(WalkerTest, ElementsWithoutHandlersAndTheFirstFailure) {
  std::vector<std::string> log;
  XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  std::vector<std::string> without_parent_handler;
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    if (!walker.CurrentHandler()) without_parent_handler.push_back(event.name());
    if (event.name() == "m:x") return nullptr;
    return std::make_shared<Recorder>(log, "", ExtractorOption{});
  });
  ASSERT_TRUE(walker.Walk().ok());
  // r has no parent, and the two y and z are children of m:x, which got no handler. The y in z and
  // the last y have parents with handlers and so are not listed.
  EXPECT_EQ(without_parent_handler, (std::vector<std::string>{"r", "y", "y", "z"}));
  // The text directly in m:x has no handler to go to, while z inside it still gets its own events.
  EXPECT_EQ(std::ranges::count(log, "text one"), 0);
  EXPECT_EQ(std::ranges::count(log, "start z"), 1);

  int failures = 0;
  XmlTreeWalker failing(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  failing.RegisterHandlerFactory(
      [&](const StartEvent&) { return std::make_shared<Failer>(failures); });
  // The stream stops at the first y, after one failure. The replay then fails at all four y, with
  // the codes 2 to 5, and returns 2.
  EXPECT_EQ(failing.Walk().code(), 1);
  TreeNodeWalker replay;
  replay.RegisterHandlerFactory(
      [&](const StartEvent&) { return std::make_shared<Failer>(failures); });
  EXPECT_EQ(replay.Walk(*ReadXmlFromString(kXml)).code(), 2);
  EXPECT_EQ(failures, 5) << "A replay goes on to the end of the tree";
}

// Knows its element's name; may leave the choice of its children's handlers to its parent.
struct Named final : Handler {
  Named(std::string label, bool transparent) : label(std::move(label)), transparent(transparent) {}
  bool LeavesChildrenToParent() const override { return transparent; }
  std::string label;
  bool transparent;
};

TEST(WalkerTest, AHandlerMayLeaveTheChoiceOfItsChildrensHandlersToItsParent) {
  XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  std::vector<std::string> choosers;
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    // The cast holds because the factory below makes no handler other than Named.
    const auto* chooser = static_cast<const Named*>(walker.ChoosingHandler());
    choosers.push_back(chooser ? chooser->label : "-");
    if (event.name() == "z") return nullptr;
    return std::make_shared<Named>(event.name(), event.name() == "m:x");
  });
  ASSERT_TRUE(walker.Walk().ok());
  // m:x leaves its children to r; z has no handler, so its child has no chooser.
  EXPECT_EQ(choosers, (std::vector<std::string>{"-", "r", "r", "r", "r", "-", "r"}));
}

// The extract is taken at r, so the grandchildren are the two y and the z in m:x. The callback
// takes both y and turns down z, which stays with its content. The y in z is one level too deep to
// be offered and the last y is a child of r, so both remain in the tree.
TEST(WalkerTest, TakenGrandchildrenStayOutOfTheTreeInDocumentOrder) {
  XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  std::vector<std::string> taken;
  TreeNodePtr extracted;
  struct Taker final : Handler {
    Taker(std::vector<std::string>& taken, TreeNodePtr& extracted)
        : taken(taken), extracted(extracted) {}
    ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                             const StartEvent& event) override {
      if (event.name() != "r") return {};
      ExtractorOption option;
      option.take_grandchild = [this](const TreeNodePtr& grandchild) {
        if (grandchild->name != "y") return false;
        // Whole, and still knowing its parent.
        taken.push_back(Show(*grandchild) + " in " + grandchild->parent.lock()->name);
        return true;
      };
      extracted = extractor.ExtractSub(option);
      return {};
    }
    std::vector<std::string>& taken;
    TreeNodePtr& extracted;
  };
  walker.RegisterHandlerFactory(
      [&](const StartEvent&) { return std::make_shared<Taker>(taken, extracted); });
  ASSERT_TRUE(walker.Walk().ok());
  EXPECT_EQ(taken, (std::vector<std::string>{"<y 'two'> in m:x", "<y> in m:x"}));
  ASSERT_TRUE(extracted);
  EXPECT_EQ(Show(*extracted), "<r<m:x 'onethree'<z<y 'four'>>><y 'five'>>");
}

// Looking ahead must leave the events in place for the walk, and skipping must drop the content
// but not the end tag. The log holds one extra entry, at index 2, with what the look saw.
TEST(WalkerTest, LookingAheadShowsTheContentAndPutsItBack) {
  // At `m:x`, looks ahead over at most `most` events, and skips the content when it saw it whole
  // and `skip`.
  struct Reader final : EventLog {
    Reader(std::vector<std::string>& log, size_t most, bool skip)
        : EventLog(log), most(most), skip(skip) {}
    ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                             const StartEvent& event) override {
      log.push_back("start " + event.name());
      if (event.name() != "m:x") return {};
      std::string seen;
      size_t events = 0;
      const bool whole = extractor.LookAhead([&](const XmlEvent& next) {
        // The event that exceeds `most` is refused before it is recorded: with 3, the text `one`,
        // the start of y and the text `two` are seen, and the end of y is turned down.
        if (++events > most) return false;
        const std::string text(next.text);
        // An end is written as a bare `>`, so `<y'two'>` stands for three events.
        seen += next.type == EventType::kStart       ? "<" + text
                : next.type == EventType::kCharacter ? "'" + text + "'"
                                                     : std::string(">");
        return true;
      });
      log.push_back((whole ? "whole " : "part ") + seen);
      // LookAhead has put the events back, so the content has to be passed over once more to drop
      // it.
      if (whole && skip) extractor.SkipContent();
      return {};
    }
    size_t most;
    bool skip;
  };
  const auto walk = [](std::string_view xml, size_t most, bool skip) {
    std::vector<std::string> log;
    XmlTreeWalker walker(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
    walker.RegisterHandlerFactory(
        [&](const StartEvent&) { return std::make_shared<Reader>(log, most, skip); });
    EXPECT_TRUE(walker.Walk().ok());
    return log;
  };
  const std::vector<std::string> plain = Walk(Road::kStream);
  std::vector<std::string> looked = walk(kXml, 100, false);
  // The end of m:x itself is not shown to the callback; the last `>` belongs to z.
  EXPECT_EQ(looked[2], "whole 'one'<y'two'><y>'three'<z<y'four'>>");
  // With the extra entry gone, the log must equal that of a walk that never looked ahead.
  looked.erase(looked.begin() + 2);
  EXPECT_EQ(looked, plain);
  // Where the look stops short, nothing is skipped.
  EXPECT_EQ(walk(kXml, 3, true)[2], "part 'one'<y'two'");
  // `looked` has lost its extra entry by now, hence the + 1: a look that stopped short leaves the
  // whole walk and its own entry.
  EXPECT_EQ(walk(kXml, 3, true).size(), looked.size() + 1);
  EXPECT_EQ(
      walk(kXml, 100, true),
      (std::vector<std::string>{"start r", "start m:x", "whole 'one'<y'two'><y>'three'<z<y'four'>>",
                                "end m:x", "start y", "text five", "end y", "end r"}));
  // Content that the input breaks off in is not whole.
  EXPECT_EQ(walk("<r><m:x xmlns:m='urn:m'><y>", 100, true)[2], "part <y");
}

TEST(WalkerTest, AHandlerThatFailsOnWhatTheParserGaveUpOnIsExplainedByTheParser) {
  // Takes its element whole and fails at its end when that has no `y`, as the part's content
  // stopped before it.
  struct Checker final : Handler {
    ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                             const StartEvent&) override {
      // Consumes everything inside the element, so in the inputs below only r gets a Checker.
      const TreeNodePtr taken = extractor.ExtractSub({});
      found = std::ranges::any_of(taken->children, [](const auto& c) { return c->name == "y"; });
      return {};
    }
    ErrorRef ProcessEndTag(const PartContextPtr&, Extractor&, const EndEvent&) override {
      return found ? ErrorRef() : MakeError(77, "no y");
    }
    bool found = false;
  };
  const auto walk = [](std::string_view xml) {
    XmlTreeWalker walker(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
    walker.RegisterHandlerFactory([](const StartEvent&) { return std::make_shared<Checker>(); });
    return walker.Walk();
  };
  EXPECT_TRUE(walk("<r><y/></r>").ok());
  // With well-formed input there is no parser failure to prefer, so the handler's own code comes
  // through.
  EXPECT_EQ(walk("<r><x/></r>").code(), 77);
  // The parser fails at x, before it gets to y, so to the handler r looks as if it had none. The
  // expected code is the parser's and not the misleading 77.
  const ErrorRef broken = walk("<r><x a='&#1;'/><y/></r>");
  EXPECT_EQ(broken.code(), 14);
  EXPECT_EQ(broken->message, "reference to invalid character number");
}

TEST(WalkerTest, WholeTreesAndTheirNamespaces) {
  XmlTreeWalker empty(nio::Buffer().AsSource());
  // Input without an element is not an error; the result is a null tree.
  const ErrorOr<TreeNodePtr> none = empty.ExtractRoot();
  EXPECT_TRUE(none.ok() && !*none);
  constexpr std::string_view kBare = "<a><b/></a>";
  XmlReader reader(nio::Buffer::Wrap(kBare.data(), std::ssize(kBare)).AsSource());
  const ErrorOr<TreeNodePtr> root = reader.ExtractRoot();
  ASSERT_TRUE(root.ok() && *root);
  // Neither element declares a namespace, so ExtractRoot fills in the global ones.
  EXPECT_EQ((*root)->namespaces, GlobalNsShort2Full());
  EXPECT_EQ((*root)->children.size(), 1U);
}

// The flag is set before the walk begins, so the very first event, the start of r, meets it. The
// factory has run by then, but its Recorder gets no event, and the stored error ends the walk.
TEST(WalkerTest, ACancelledWalkStops) {
  std::vector<std::string> log;
  XmlTreeWalker walker(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  const CancelFlag cancel = std::make_shared<std::atomic<bool>>(true);
  walker.RegisterCancelFlag(cancel);
  walker.RegisterHandlerFactory(
      [&](const StartEvent&) { return std::make_shared<Recorder>(log, "", ExtractorOption{}); });
  EXPECT_EQ(walker.Walk().code(), kImportCancelledError.code);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
