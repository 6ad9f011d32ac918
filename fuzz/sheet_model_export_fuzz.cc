// Strangers' workbook model files: no file, as protobuf bytes or as JSON, may crash or hang the
// rebuild of its workbook blob, sheet blobs and revisions, or the export of the workbook it makes.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/base/doc_utils.h"

namespace {

namespace docs = brevane::docs;
using docs::converter::pb::FileData;

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  FileData model;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (docs::converter::ModelContentToPb(content, true, model)) return 0;
  const auto infos = std::make_shared<docs::converter::sheet::SheetInfoMap>();
  docs::ErrorOr<docs::core::sheet::Workbook> made = docs::converter::sheet::CmdsToDoc(model, infos);
  if (!made.ok()) return 0;
  const auto directory = docs::nio::TemporaryDirectory::Create();
  if (!directory.ok()) return 0;
  docs::ooxml::exporter::sheet::SpreadSheetExporter exporter;
  std::ignore = exporter.Export(made.val, directory->path().text() + "/out.xlsx", {});
  return 0;
}
