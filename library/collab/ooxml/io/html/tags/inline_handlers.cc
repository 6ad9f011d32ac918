/*
 * Formats inline content in two ways. A marker changes the event's CSS and so has to act during
 * the start tag, before the content is met; a run handler prepares run_ at the start and submits
 * it once the content has been written.
 */
#include "collab/ooxml/io/html/tags/inline_handlers.h"

#include <string>

#include "collab/ooxml/io/html/document/css_run_properties.h"

namespace brevane::docs::ooxml::importer::html {

ErrorRef MarkerHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  if (marker_.name.empty()) return {};
  const std::string name(marker_.name);
  if (!marker_.from_attribute) {
    std::string value(marker_.value);
    if (!marker_.value_from.empty()) {
      // For "u", a handed-down "text-underline: double" gives "underline: double"; without one the
      // marker's "single" stays.
      const auto given = event->css.attrs.find(std::string(marker_.value_from));
      if (given != event->css.attrs.end()) value = given->second;
    }
    event->css.attrs[name] = std::move(value);
    return {};
  }
  const auto found = event->attributes.attrs.find(name);
  if (found != event->attributes.attrs.end()) event->css.attrs[name] = found->second;
  return {};
}

ErrorRef RunHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  model::CTStyleWml style;
  if (ApplyStyles(style, event->attributes)) {
    run_->mutable_r_pr()->MergeFrom(style.r_pr());
    doc::WriteComplexScriptTwins(*run_->mutable_r_pr());
  }
  return {};
}

void SubHandler::Submit() {
  // Set at the end, so it overrides a vertical alignment that the element's own declarations put
  // on the run.
  run_->mutable_r_pr()->mutable_vert_align()->set_val(model::STVerticalAlignRun_subscript);
  RunHandler::Submit();
}

void SupHandler::Submit() {
  run_->mutable_r_pr()->mutable_vert_align()->set_val(model::STVerticalAlignRun_superscript);
  RunHandler::Submit();
}

}  // namespace brevane::docs::ooxml::importer::html
