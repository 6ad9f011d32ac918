// Makes the handler of each start event of the tag-handler pipeline: one fixed table from the tag
// to the kind of handler, a row per tag. A tag without a row gets no handler; the caller falls
// back to CreateNullHandler.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

inline constexpr std::string_view kHtmlNull = "zudocNull";

class HtmlHandlerFactory {
 public:
  using Builder = std::shared_ptr<HtmlHandler> (*)(const std::string& tag,
                                                   std::shared_ptr<DocumentCommitter> committer);

  // A new handler named `tag` over the current committer, with the factory's fragment mode; null
  // for a tag without a row. Tags are matched exactly.
  std::shared_ptr<HtmlHandler> CreateHandler(std::string_view tag) const;
  // A handler that does nothing of its own, named "zudocNull", never in fragment mode.
  std::shared_ptr<HtmlHandler> CreateNullHandler() const;
  // Whether a tag has a row.
  static bool HasHandler(std::string_view tag);

  // The committer of the story being imported: the main story, then the document parts.
  std::shared_ptr<DocumentCommitter> committer_;
  bool fragment_mode_ = false;
};

}  // namespace brevane::docs::ooxml::importer::html
