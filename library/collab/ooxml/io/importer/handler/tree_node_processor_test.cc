/*
 * Checks that replays which start one another without end are cut off with an error. The factory
 * answers every element name with a handler whose start tag replays the same tree through the same
 * processor, so the handlers themselves never stop the recursion.
 */
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"

#include <gtest/gtest.h>

#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/handler_factory.h"

namespace brevane::docs::ooxml::importer {
namespace {

// A text box that holds itself: each of its elements replays the whole tree again.
class NestingFactory final : public HandlerFactory {
 public:
  class Replay final : public Handler {
   public:
    explicit Replay(NestingFactory& factory) : factory_(factory) {}
    ErrorRef ProcessStartTag(const PartContextPtr&, Extractor&, const StartEvent&) override {
      ++factory_.replays;
      return (*factory_.processor)(factory_.tree);
    }

   private:
    NestingFactory& factory_;
  };

  HandlerPtr NamespacedElementHandler(std::string_view, std::string_view) override {
    return std::make_shared<Replay>(*this);
  }

  std::shared_ptr<TreeNodeProcessor> processor;
  TreeNodePtr tree = MakeNode("w:txbxContent");
  int replays = 0;
};

TEST(TreeNodeProcessorTest, BoxesNestedTooDeeplyFailInsteadOfOverflowing) {
  const auto factory = std::make_shared<NestingFactory>();
  const auto part = std::make_shared<PartContext>(
      std::make_shared<Part>("type", "/word/document.xml", ""), nullptr);
  factory->processor = std::make_shared<TreeNodeProcessor>(factory, part);
  const ErrorRef error = (*factory->processor)(factory->tree);
  EXPECT_FALSE(error.ok());
  // The tree is a single element, so each level of replay adds one to the count, and the total is
  // the depth that was reached before the refusal.
  EXPECT_EQ(factory->replays, static_cast<int>(limits::kMaxNestedTreeWalks));
  // Each level must give back its place in the count even though the replay inside it failed.
  EXPECT_EQ(part->nested_walks, 0u);
  factory->processor.reset();  // It holds the factory.
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
