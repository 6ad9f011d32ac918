#pragma once

#include <memory>
#include <string>

#include "converter/base/convert.h"
#include "converter/base/resource_names.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter::word::handler {

// Connects the pictures and attachments (chart workbooks and embedded objects) of a word document
// with the caller's resource store.
//
// Import, the first route that applies: with both URI patterns, references are rewritten to the
// pattern and the resource's copied file name; with `res_path`, by its mappings, which find a
// copy by its name in any folder, and those of the package that they leave unmapped are copied
// and listed in the response, with a warning, while the model is written; otherwise (a
// package, or HTML with `html_res_switch`) the resources are copied out and reported in the
// response, once each, and the job ends there without a model file.
//
// Export: with both patterns (and `tmp_path`, else 1081), pictures are found by their name after
// the pattern and attachments rewritten likewise; with `res_path`, by its mappings; with neither,
// those that the model names by URL are left out, and the response lists them by their `from`; by
// the patterns or the mappings, the attachments whose files it will not find are listed so.
class ResourceHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);

  UniqueFilter filter_;
  ResourceManager resource_manager_;
};

// After an export that found some of its pictures by the URL patterns or `res_path` but not
// others: lists in `data` each picture whose file it did not find, by its URL, beside the
// attachments that the ResourceHandler listed. A picture that it found, or that it took from a
// file that the model names, is not listed.
void ListLeftOutPictures(DocContext& ctx);

}  // namespace brevane::docs::converter::word::handler
