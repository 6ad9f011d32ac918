// Strangers' presentation model files: no file, as protobuf bytes or as JSON, may crash or hang its
// rebuild or the export of the presentation it makes. The export allows no local file, so a
// resource that names one is left out.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/slide/base/doc_utils.h"

namespace {

namespace docs = brevane::docs;
using docs::converter::pb::SlideFileData;

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  SlideFileData model;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (docs::converter::ModelContentToPb(content, true, model)) return 0;
  docs::ErrorOr<docs::core::slide::Presentation> made = docs::converter::slide::CmdsToDoc(model);
  if (!made.ok()) return 0;
  const auto directory = docs::nio::TemporaryDirectory::Create();
  if (!directory.ok()) return 0;
  docs::ooxml::exporter::slide::PresentationExporter exporter;
  std::ignore = exporter.Export(made.val, directory->path().text() + "/out.pptx", {});
  return 0;
}
