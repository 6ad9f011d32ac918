// A picture, inline, referenced by its address: nothing is fetched here. Its extent comes from its
// width and height (in twips, shown in EMU), from one of them and its "data-ratio", or is 5274310
// EMU; a picture that the page holds in a data URI takes its natural size for the sides that the
// page leaves unset. A picture wider than 5274310 EMU is scaled down to it.
#pragma once

#include <memory>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

class ImgHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  model::CTDrawingWml drawing_;
};

// The address of the picture of `node`: "src", or "data-src" where "src" is no web address or
// names the local machine.
std::string PictureSource(const HtmlNodePtr& node);

// The next id of a picture, counting from 1 across the process.
int32_t GetNvPicId();

}  // namespace brevane::docs::ooxml::importer::doc
