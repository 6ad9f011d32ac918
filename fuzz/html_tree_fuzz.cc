// HTML documents come from strangers: no bytes may crash the tree, its style sheets or its walk,
// or make them recurse along the document's depth.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"
#include "collab/ooxml/io/html/tree/html_node_processor.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

namespace {

class ListsStrategy : public HtmlNodeStrategy {
 public:
  std::vector<std::string> GetSupportConditions() override { return {"supportLists"}; }
};

// The count lives with the caller, because the builder makes a new handler for each event it is
// asked about and a count inside the handler could not span the tree.
class CountingHandler : public HtmlNodeHandler {
 public:
  explicit CountingHandler(int* open) : open_(open) {}
  ErrorRef ProcessStartTag(std::shared_ptr<HtmlNodeContext>, HtmlNodeExtractor&,
                           std::shared_ptr<HtmlNodeEvent>) override {
    ++*open_;
    return {};
  }
  ErrorRef ProcessEndTag(std::shared_ptr<HtmlNodeContext>,
                         std::shared_ptr<HtmlNodeEvent>) override {
    --*open_;
    return {};
  }

 private:
  int* open_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  // The low four bits of the first byte set the parser's options, and the byte still stays in the
  // HTML: "<" is 0x3C, so a page that opens with a tag runs with options 12.
  const uint64_t options = size == 0 ? 0 : data[0] & 0xf;
  HtmlNodeParser parser(std::make_shared<ListsStrategy>(), std::make_shared<HtmlNodeCssSelector>(),
                        options);
  ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
  // No bytes are refused here: even an empty input must give a root.
  CHECK_NOT_FALSE(root.ok() && root.val != nullptr);

  int open = 0;
  auto walker = std::make_shared<HtmlNodeWalker>(root.val);
  walker->SetHandlerBuilder(
      [&](std::shared_ptr<HtmlNodeEvent>) { return std::make_shared<CountingHandler>(&open); });
  CHECK_NOT_FALSE(walker->Walk() == nullptr);
  // A start tag without its end leaves the count above zero, and an end without its start pulls it
  // below.
  CHECK_NOT_FALSE(open == 0);
  return 0;
}
