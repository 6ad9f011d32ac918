#pragma once

#include <memory>
#include <string>

#include "collab/ooxml/pb/sml.pb.h"
#include "converter/base/convert.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::sheet::command {

// query (command 3): the resources that a workbook's model file (`src_path`) uses, in the
// response's data: the pictures of its drawings and of its cells, and the picture and attachment
// links of its cells, in sheet order and row by row, repeats included. With `comment_path`, the
// ids of its comment groups are written there too, sorted, one a line, and an empty file when it
// has none: 1076 when that file cannot be written, the data being set all the same.
class SheetQueryConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

// Appends the mapping of a link to a picture ("imageMappings", with `text` when given) or to an
// attachment ("attachmentMappings", typed "Image" or "Attachment"); other links add nothing.
void GetResourceFromHyperlink(const model::CTHyperlinkSml& link, const std::string& text,
                              pb::Data& data);

}  // namespace brevane::docs::converter::sheet::command
