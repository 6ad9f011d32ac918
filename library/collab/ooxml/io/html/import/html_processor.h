// Runs the tag handlers over the event stream of one page: the main story first, each element's
// handler between its start and end events, then the document-wide parts (styles, numbering,
// fonts, settings) through handlers of their own. Each element inherits the CSS of the element
// around it, but the box properties; a text inherits all of it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "bedrock/error/error.h"
#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/io/html/import/html_parser.h"
#include "collab/ooxml/io/html/import/table_processor.h"
#include "collab/ooxml/io/html/tags/html_context.h"
#include "collab/ooxml/io/html/tags/html_handler.h"
#include "collab/ooxml/io/html/tags/html_handler_factory.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"

namespace brevane::docs::ooxml::importer::html {

class HtmlProcessor {
 public:
  HtmlProcessor();

  // Returns the parser's failure, after which no document-wide part is sent.
  ErrorRef Process(std::shared_ptr<CommandListener> command_listener,
                   std::shared_ptr<ImportEventListener> event_listener,
                   std::shared_ptr<HtmlParser> parser, const ImportConfig& config);
  // Ends the walk: the events still to come are ignored.
  void Stop();

  // Fragment of an existing section: the body opens none. Set it on the table stage too.
  bool skip_section = false;
  TableProcessorsManager table_processors_manager;
  // The page is Markdown's: tables and cells get the margins that Markdown asks for.
  bool markdown_switch = false;
  // The places inside the page that its links lead to ("#name", decoded): each element of such
  // an id is a bookmark of it.
  std::unordered_set<std::string> link_places;

 private:
  ErrorRef ProcessMainStory(const ImportConfig& config);
  void ProcessSubStorys();
  // Through the table stage, which holds each table back until it ends.
  void DispatchEventToHandler(std::shared_ptr<HtmlEvent> event);
  void DoProcessHandler(std::shared_ptr<HtmlEvent> event);

  std::shared_ptr<HtmlContext> context_;
  std::shared_ptr<HtmlParser> parser_;
  HtmlHandlerFactory handler_factory_;
  std::deque<std::shared_ptr<HtmlHandler>> handler_stack_;
  std::deque<core::css::CssAttr> css_stack_;
  std::shared_ptr<CommandListener> command_listener_;
  std::shared_ptr<ImportEventListener> event_listener_;
  bool stopped_ = false;
};

}  // namespace brevane::docs::ooxml::importer::html
