// A link as a HYPERLINK field: begin, instruction, separator, the element's content as the result,
// end. Targets of the schemes http, https, ftp, file and mailto (in any case) and "www." keep their
// address; "#name" goes to the bookmark; any other target (a relative one among them) is kept as
// written. An empty target and "javascript:" and other schemes that run code are no links: their
// text stays plain.
// An anchor's "name" (or else its "id") makes a bookmark of that name around its content, the
// place that "#name" leads to; a link around a table still marks its place. Any other element
// whose id a link of the file leads to is such a bookmark too (the handler base makes it).
#pragma once

#include <memory>
#include <string>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

class AHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;

 private:
  void CommitFldChar(core::PlaceHolder::PlaceHolderType mark, model::STFldCharType type);

  model::CTHyperlinkWml hyperlink_;
  std::string style_id_;
  model::CTRPrWml own_properties_;
  bool is_link_ = true;
  std::string bookmark_name_;  // Empty: the element marks no place.
};

}  // namespace brevane::docs::ooxml::importer::doc
