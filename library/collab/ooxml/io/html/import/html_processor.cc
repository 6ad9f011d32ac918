/*
 * Runs one page as two passes over a single handler stack. The parser emits events as it walks;
 * the table stage takes an event or lets it through to the handlers, and held events re-enter at
 * the handlers once their table is released. The passes share one context, whose state after the
 * main story decides which synthetic events the second pass sends. Handlers and their CSS sit on
 * parallel stacks, so start and end events have to come in balanced pairs.
 */
#include "collab/ooxml/io/html/import/html_processor.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

constexpr Logger kLog{"Html"};
constexpr int32_t kA4PageWidth = 11906;

// The synthetic elements whose handlers submit the document-wide parts, in the order sent.
constexpr std::string_view kStylesEvent = "htmlStyles";
constexpr std::string_view kNumberingEvent = "htmlNumbering";
constexpr std::string_view kFontTableEvent = "htmlFontTable";
constexpr std::string_view kSettingsEvent = "htmlSettings";

std::shared_ptr<HtmlEvent> MakeEvent(HtmlEventType type, std::string_view name) {
  auto event = std::make_shared<HtmlEvent>();
  event->type = type;
  event->name = std::string(name);
  return event;
}

}  // namespace

HtmlProcessor::HtmlProcessor() {
  // The sink goes straight to the handlers, past the table stage. Sent through
  // DispatchEventToHandler, a replayed inner table would be filed again, into the table still open
  // around it.
  table_processors_manager.event_sink = [this](std::shared_ptr<HtmlEvent> event) {
    DoProcessHandler(std::move(event));
  };
}

ErrorRef HtmlProcessor::Process(std::shared_ptr<CommandListener> command_listener,
                                std::shared_ptr<ImportEventListener> event_listener,
                                std::shared_ptr<HtmlParser> parser, const ImportConfig& config) {
  context_ = std::make_shared<HtmlContext>();
  context_->from_markdown = markdown_switch;
  context_->link_places = std::move(link_places);
  context_->page_width = kA4PageWidth;
  // Asked when a table starts, not now, so a page width that changes in the context during the
  // walk counts for the tables after it.
  table_processors_manager.page_width_source = [context = context_] { return context->page_width; };
  handler_factory_ = HtmlHandlerFactory();
  handler_factory_.fragment_mode_ = skip_section;
  parser_ = std::move(parser);
  command_listener_ = std::move(command_listener);
  event_listener_ = std::move(event_listener);
  RETURN_IF_ERROR(ProcessMainStory(config));
  ProcessSubStorys();
  return {};
}

void HtmlProcessor::Stop() {
  if (parser_ != nullptr) parser_->Stop();
  stopped_ = true;
}

ErrorRef HtmlProcessor::ProcessMainStory(const ImportConfig& config) {
  const doc::committer::CommitterFactory committers(command_listener_, event_listener_);
  handler_factory_.committer_ =
      committers.CreateCommitter(reltype::kOfficeDocument, config.slice_option);
  handler_factory_.committer_->Start();
  context_->story_id = context_->id_resolver->GenerateIoUniqueId();
  // Parse emits all its events before it returns, so the committer can be stopped right after it.
  // A failed read reaches Stop too, as the result is returned only then.
  ErrorRef result = parser_->Parse(
      [this](std::shared_ptr<HtmlEvent> event) { DispatchEventToHandler(std::move(event)); },
      context_);
  handler_factory_.committer_->Stop();
  return result;
}

void HtmlProcessor::ProcessSubStorys() {
  const doc::committer::CommitterFactory committers(command_listener_, event_listener_);
  handler_factory_.committer_ = committers.CreateCommitter(reltype::kStyles);
  handler_factory_.committer_->Start();
  // Tested only now, after the walk. A part without entries gets no events and uses up no story
  // id; for the settings, a manager that exists is enough.
  const std::pair<std::string_view, bool> parts[] = {
      {kStylesEvent, context_->style_manager != nullptr && context_->style_manager->size() > 0},
      {kNumberingEvent,
       context_->numbering_manager != nullptr && context_->numbering_manager->size() > 0},
      {kFontTableEvent, context_->font_manager != nullptr && context_->font_manager->size() > 0},
      {kSettingsEvent, context_->settings_manager != nullptr},
  };
  for (const auto& [name, qualifies] : parts) {
    if (!qualifies) continue;
    context_->story_id = context_->id_resolver->GenerateIoUniqueId();
    DispatchEventToHandler(MakeEvent(kStart, name));
    DispatchEventToHandler(MakeEvent(kEnd, name));
  }
  handler_factory_.committer_->Stop();
}

void HtmlProcessor::DispatchEventToHandler(std::shared_ptr<HtmlEvent> event) {
  // The table stage reads the event's name, so null is caught first. A held event has no inherited
  // CSS yet; DoProcessHandler adds it at the replay.
  if (event == nullptr || table_processors_manager.HandleTableEvents(event)) return;
  DoProcessHandler(std::move(event));
}

void HtmlProcessor::DoProcessHandler(std::shared_ptr<HtmlEvent> event) {
  if (stopped_ || event == nullptr) return;
  if (event->type == kEnd) {
    // The end's name is not compared: it closes whichever handler is on top.
    if (handler_stack_.empty()) return;
    static_cast<void>(handler_stack_.back()->ProcessEndTag(context_, event));
    handler_stack_.pop_back();
    if (!css_stack_.empty()) css_stack_.pop_back();
    return;
  }
  if (event->type != kStart) return;
  if (!css_stack_.empty()) {
    const bool inherits_all = event->name == kHtmlText;
    for (const auto& [name, value] : css_stack_.back().attrs) {
      // Emplace leaves a value that the element has itself: blue stays blue inside red.
      if (inherits_all || !core::css::IsNotInheritableAttr(name)) {
        event->css.Emplace(name, value);
      }
    }
    for (const auto& [name, value] : event->css.attrs) event->attributes.Emplace(name, value);
  }
  std::shared_ptr<HtmlHandler> handler = handler_factory_.CreateHandler(event->name);
  if (handler == nullptr) {
    // The element's content is still dispatched, so nothing is lost: no error of the job.
    kLog.D("Html Tag({}) Handler is not registered.", event->name);
    // Pushed like any other handler, it gives the element's end something to pop; otherwise that
    // end would close the parent's handler.
    handler = handler_factory_.CreateNullHandler();
  }
  static_cast<void>(handler->ProcessStartTag(context_, event));
  handler_stack_.push_back(std::move(handler));
  // Copied after ProcessStartTag, so children inherit the CSS as the handler left it.
  css_stack_.push_back(event->css);
}

}  // namespace brevane::docs::ooxml::importer::html
