// The HTML document import's hold on the tree: the processors that reshape it around bodies,
// tables and lists before any handler runs, the handler factory of the walk, and the one
// condition of Word's conditional comments that counts as supported, "supportLists".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/tree/html_node_strategy.h"

namespace brevane::docs::ooxml::importer::doc {

namespace committer {
class DocumentCommitter;
}  // namespace committer

// Under the body: scripts out, mixed inline and block content wrapped into paragraphs, and nested
// tables moved out when the context asks for it.
class HtmlNodeDocBodyProcessor : public HtmlTagProcessor {
 public:
  explicit HtmlNodeDocBodyProcessor(std::shared_ptr<HtmlNodeDocContext> context)
      : context_(std::move(context)) {}
  void AfterProcess(std::shared_ptr<HtmlDomNode> body) override;

 private:
  std::shared_ptr<HtmlNodeDocContext> context_;
};

// A list item keeps its first paragraph, which its number marks: the inline content before its
// first block, or else that block when it makes one paragraph. The rest moves out to follow the
// item in the list, in its order, each run of inline content as a paragraph of its own.
class HtmlNodeDocListProcessor : public HtmlTagProcessor {
 public:
  void AfterProcess(std::shared_ptr<HtmlDomNode> list) override;
};

class HtmlNodeDocStrategy : public HtmlNodeStrategy {
 public:
  HtmlNodeDocStrategy(std::shared_ptr<committer::DocumentCommitter> committer,
                      std::shared_ptr<HtmlNodeDocContext> context);

  // But for tables, whose processor keeps its grid, the processors keep nothing from one node to
  // the next, so one set serves the import.
  Processors GetNodeProcessor(std::string_view tag) override;
  std::vector<std::string> GetSupportConditions() override { return support_conditions_; }
  // One factory serves every node of the import.
  std::shared_ptr<HtmlElementBaseFactory> HandlerFactory() override { return factory_; }

 private:
  std::shared_ptr<committer::DocumentCommitter> committer_;
  std::shared_ptr<HtmlNodeDocContext> context_;
  std::vector<std::string> support_conditions_ = {"supportLists"};
  Processors body_;
  Processors list_;
  std::shared_ptr<HtmlElementBaseFactory> factory_;
};

}  // namespace brevane::docs::ooxml::importer::doc
