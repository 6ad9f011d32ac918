// The handlers of inline formatting. A marker handler only writes one declaration into its
// event's CSS, which reaches every text inside the element and becomes run properties there
// ("b" gives "bold"). A run handler ("q", "sub", "sup") submits one run over its whole content,
// formatted by the element's own declarations.
#pragma once

#include <string_view>

#include "collab/ooxml/io/html/tags/text_handler.h"

namespace brevane::docs::ooxml::importer::html {

// What a marker handler hands down: the declaration `name: value`, or, with `from_attribute`,
// the element's own attribute of that name, when it has one.
struct Marker {
  std::string_view name;
  std::string_view value;
  bool from_attribute = false;
  // A property whose value, when the element hands it down, is taken instead of `value`.
  std::string_view value_from = {};
};

class MarkerHandler final : public HtmlHandler {
 public:
  MarkerHandler(std::shared_ptr<DocumentCommitter> committer, const Marker& marker)
      : HtmlHandler(std::move(committer)), marker_(marker) {}

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;

 private:
  Marker marker_;
};

// The run handlers; each submits its run over the element's whole content.
class RunHandler : public TextHandler {
 public:
  using TextHandler::TextHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  ErrorRef OnProcessCharacters(ContextPtr, EventPtr) override { return {}; }
  void Submit() override { SubmitCopy("r", *run_); }
};

// Quotation marks before and after the content.
class QHandler final : public RunHandler {
 public:
  using RunHandler::RunHandler;

 protected:
  void AfterEnterScope() override { PostText(u"\""); }
  void BeforeLeaveScope() override { PostText(u"\""); }
};

class SubHandler final : public RunHandler {
 public:
  using RunHandler::RunHandler;

 protected:
  void Submit() override;
};

class SupHandler final : public RunHandler {
 public:
  using RunHandler::RunHandler;

 protected:
  void Submit() override;
};

}  // namespace brevane::docs::ooxml::importer::html
