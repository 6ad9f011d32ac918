#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "converter/base/convert.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::core::slide {
class Presentation;
}  // namespace brevane::docs::core::slide

namespace brevane::docs::converter::slide::handler {

// The scheme of a resource that lies inside the source package, before the entry's path.
inline constexpr std::string_view kPackageScheme = "pptx:";

// The export asks for the stand-in of an SVG picture (its raster rendition) by the picture's own
// local file. For each picture resource that names a stand-in, with both in `local` by resource
// id, adds the picture's local file mapped to the stand-in's.
void AddStandIns(const core::slide::Presentation& presentation, StringMap<std::string>& local);

// After an export: lists in the job's data, by their sources, the resources that it left out for
// want of a file, pictures apart from the rest (media, objects and fonts).
void ListLeftOutResources(DocContext& ctx);

// Connects the resources of a presentation (pictures, media, embedded objects and fonts), as its
// resource map lists them, with the caller's resource store.
//
// Import: with both URI patterns, each resource of the package is copied out and its source
// becomes the pattern of its kind and the copy's file name; with `res_path`, sources are rewritten
// by its mappings of the copies, and those it leaves unmapped are listed in the response;
// otherwise the resources of the package are copied out and reported in the response, fonts
// with the attachments, and the job ends there without a model file.
//
// Export: with both patterns (and `tmp_path`, else 1081), each resource is found by the name after
// its pattern below `tmp_path`; with `res_path`, by its mappings.
class ResourceHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

  using Visitor = std::function<void(const std::string& id, const std::string& src, int type)>;

 private:
  ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
  // Calls `visitor` for every resource; with `package_only`, only for those of the source package,
  // with their local copy (made when `extract`) in place of their source. A copy that cannot be
  // written stops it with 1070, naming the folder.
  ErrorRef ProcessResourceMapping(const DocContext& ctx, const Visitor& visitor, bool package_only,
                                  bool extract);
  ErrorRef ProcessResourceMappingOnce(const std::shared_ptr<DocContext>& ctx, bool import);
  ErrorRef GetResourceMapping(const DocContext& ctx, pb::Data& data);
  ErrorRef ModifyResourceMapping(const std::shared_ptr<DocContext>& ctx, const pb::Data& data,
                                 bool import);
  // Rewrites the source of each resource of the package whose copy the mappings list (found by
  // its name in any folder) to its `to`; those that they leave unmapped keep their source and are
  // copied and listed in the job's data, with a warning.
  ErrorRef ImportResourceMapping(DocContext& ctx, const pb::Data& data);

  ResourceManager resource_manager_;
};

}  // namespace brevane::docs::converter::slide::handler
