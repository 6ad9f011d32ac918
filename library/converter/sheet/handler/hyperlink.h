#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// The cell links of a sheet job, in the links of cells and of rich-text runs of grid sheets.
//
// After an import, only when the file at `meta_path` exists: a `MetaAttr` with attachment links
// restores each cell link whose URL an earlier export wrote in place of an attachment (with
// "&source=local" added to it), and turns each cell link listed in its pictures into a picture
// cell; any other file content removes cell links to relative local files ("./", "../").
//
// Before an export, as the switches ask: `clear_link_switch` removes links to the suite's
// document-image servers; `local_att_switch` points attachment runs that the resource list maps
// at their local files ("./name") and records the replaced links in the `meta_path` file;
// `att_image_embedded_switch`, which wins over it, turns picture attachments into picture cells.
// Fails only when the resource list cannot be read (1005) or parsed (1001), before any change.
class HyperlinkHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
};

// The hosts of the suite's document-image servers: a name that begins with `prefix`, then one
// or more decimal digits, then `domain`. They come from the environment variables
// DOC_CONVERT_DOC_IMAGE_HOST_PREFIX and DOC_CONVERT_DOC_IMAGE_DOMAIN; while either is unset no
// URL counts as such a link.
struct DocImageHosts {
  std::string prefix;
  std::string domain;

  static const DocImageHosts& FromEnvironment();
};

// Whether such a host name appears anywhere in `url`.
bool IsDocImgLink(std::string_view url, const DocImageHosts& hosts);

}  // namespace brevane::docs::converter::sheet::handler
