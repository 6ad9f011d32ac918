#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "collab/core/slide/page/page.h"
#include "collab/core/slide/shape/shapes.h"
#include "converter/base/convert.h"
#include "converter/base/resource_names.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::slide::command {

// query (command 3): which of the resources that a model file (`src_path`) stores its pages
// really use. Pictures in use are listed in `imageMappings` ("Image", `from` their source); audio,
// video, the pictures that preview image attachments ("ImagePreview", `from` the attachment's key,
// `extra` the resource id) and the attachments of shapes ("Attachment", each key once) in
// `attachmentMappings`. Each list is sorted by resource id, the attachments coming first in page
// order. The response carries no data when nothing is in use.
class SlideQueryConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

// The resources that page content references, by id; the value is the key of the image
// attachment that the resource previews, or empty.
using InUseTable = std::unordered_map<std::string, std::string>;

// The collectors: each enters the ids that its piece of the model references.
void GetResourceFromShape(const core::slide::Shape& shape, pb::Data& data, InUseTable& in_use,
                          UniqueFilter& filter);
void GetResourcesFromGroupShape(const core::slide::GroupShape* group, InUseTable& in_use);
void GetResourceFromBlip(const model::CTBlip& blip, InUseTable& in_use);
void GetResourcesFromChartEgPlot(const model::EGPlot& plot, InUseTable& in_use);
void GetInUseResourceFromShapes(const core::slide::Page& page, pb::Data& data, InUseTable& in_use,
                                UniqueFilter& filter);
void GetInUseResourceFromTimingNode(const model::EGTimeNodeChoice& node, InUseTable& in_use);

}  // namespace brevane::docs::converter::slide::command
