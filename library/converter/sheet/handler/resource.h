#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// After an export: lists in the job's data, by their URLs, the pictures that it left out for want
// of a file: drawing pictures, and those that the mappings of `res_path` name.
void ListLeftOutPictures(DocContext& ctx);

// Connects the pictures of a workbook with the caller's resource store.
//
// Import, the first route that applies: with `img_uri_pattern`, each drawing picture of the
// package is copied out and named by the pattern and the copy's file name; with `res_path`, by
// its mappings of the copies, in whatever folder they lie, listing those it leaves unmapped in the
// response; otherwise the pictures are copied out and reported in the
// response, once each, and the job ends there without a model file.
//
// Export: with `img_uri_pattern` (and `tmp_path`, else 1081), pictures are found by their name
// after the pattern below `tmp_path`, cell pictures included; with `res_path`, by its mappings.
// A mapping file that cannot be read fails with 1005, one that does not parse with 1001.
class ResourceHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  static ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  static ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
};

}  // namespace brevane::docs::converter::sheet::handler
