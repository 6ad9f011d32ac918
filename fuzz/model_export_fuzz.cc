// Strangers' model files: no revision, as protobuf bytes or as JSON, may crash or hang its
// execution or the export of the document it makes.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/api/doc/pb/model.pb.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace {

namespace docs = brevane::docs;
using docs::api::doc::pb::Revision;

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  Revision revision;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (docs::converter::ModelContentToPb(content, true, revision)) return 0;
  docs::ErrorOr<docs::core::doc::Document> made = docs::converter::word::CmdsToDoc(revision);
  if (!made.ok()) return 0;
  const auto document = std::make_shared<docs::core::doc::Document>(std::move(*made));
  const auto directory = docs::nio::TemporaryDirectory::Create();
  if (!directory.ok()) return 0;
  docs::ooxml::exporter::doc::WordProcessingExporter exporter;
  std::ignore = exporter.Export(document, directory->path().text() + "/out.docx", {});
  return 0;
}
