// The importer of HTML files into word documents. The file is parsed into a tree, reshaped by the
// document strategy, walked with one element handler per node, and the document-wide parts that
// the handlers collected (styles, numbering, fonts, settings) follow the main story.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/importer/html_node_doc_strategy.h"
#include "collab/ooxml/io/html/tree/html_node_processor.h"
#include "collab/ooxml/io/importer/base/object_importer.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"

namespace brevane::docs::ooxml::importer::doc {

// Register both listeners, then Import once. Every command and event reaches the listeners on the
// caller's thread; the listener sees the start event and then the end or the failed event.
class HtmlNodeDocImporter : public ObjectImporter {
 public:
  // A missing file fails with 30001 "<path> file not found"; one that cannot be opened with the
  // file system's error.
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;
  // Text that is not UTF-8 fails with 30002 "read file failed", before any part is submitted.
  ErrorRef Import(nio::Source source, const ImportConfig& config) override;

  // The HTML is a fragment for a section that exists.
  bool fragment_mode = false;
  // Tables nested in tables move out behind their outermost table.
  bool table_delayering = false;

 private:
  ErrorRef ImportSource(nio::Source source, const ImportConfig& config);
};

// Drives one import: builds the committers, the context and the strategy on the first Process,
// parses and walks the source, then submits the document-wide parts.
class HtmlNodeDocProcessor : public HtmlNodeProcessor {
 public:
  HtmlNodeDocProcessor(nio::Source source, const ImportConfig& config)
      : HtmlNodeProcessor(std::move(source)), config(config) {}

  // Code 0 on success, else the parse's failure, after which no part is submitted.
  ErrorRef Process(bool fragment_mode);
  // Hands the context's document-wide parts to the property committer.
  void CommitSubStory();

  uint64_t ParseOptions() override { return 0; }
  std::shared_ptr<HtmlNodeStrategy> CreateStrategy() override { return doc_strategy; }
  std::shared_ptr<HtmlNodeContext> CreateContext() override { return context; }

  bool table_delayering = false;
  ImportConfig config;
  std::shared_ptr<CommandListener> command_listener;
  std::shared_ptr<ImportEventListener> event_listener;
  std::shared_ptr<committer::DocumentCommitter> committer;
  std::shared_ptr<committer::DocumentCommitter> property_committer;
  std::shared_ptr<HtmlNodeDocContext> context;
  std::shared_ptr<HtmlNodeDocStrategy> doc_strategy;
};

}  // namespace brevane::docs::ooxml::importer::doc
