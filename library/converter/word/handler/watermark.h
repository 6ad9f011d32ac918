#pragma once

#include <memory>
#include <string>

#include "collab/core/doc/document/document.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Stamps the text of the `Watermark` file at `path` into `document` as an export does, and does
// nothing for an empty path or a watermark that is not shown. A file that cannot be read or parsed
// fails with 1004 or 1001, a document without sections with its own code, and so does a stamp
// that the document refuses, naming the section.
ErrorRef StampWatermarkFile(const std::string& path, core::doc::Document* document);

// Export: stamps the text of the watermark file at `wm_path` (when it is shown) into every header
// that a page can show, as a silver text path across the page, beside any watermark that a header
// holds already. Headers are made where a page would show none: a first section without headers
// gets a header and a footer of each kind. Import, with `disable_watermark_switch`: removes the
// watermark pictures of header paragraphs.
class WatermarkHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  static ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  static ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
};

}  // namespace brevane::docs::converter::word::handler
