// Strangers' workbooks: no part of a spreadsheet may crash or hang its import.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace {

namespace sheet_testing = brevane::docs::ooxml::importer::sheet::testing;

// The input as the part that its first byte picks, inside a workbook of two sheets.
enum class PartKind : uint8_t { kWorksheet, kSharedStrings, kStyles, kWorkbook, kCount };

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const google::protobuf::LogSilencer silencer;
  std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  sheet_testing::Workbook workbook{
      .sheets = {{"One", "", "<sheetData><row><c><v>1</v></c></row></sheetData>"},
                 {"Two", "hidden", ""}}};
  switch (static_cast<PartKind>(data[0] % static_cast<uint8_t>(PartKind::kCount))) {
    case PartKind::kWorksheet:
      workbook.sheets[1].content = std::move(xml);
      break;
    case PartKind::kSharedStrings:
      workbook.shared_strings = std::move(xml);
      break;
    case PartKind::kStyles:
      workbook.styles = std::move(xml);
      break;
    default:
      workbook.workbook = std::move(xml);
      break;
  }
  sheet_testing::SheetImportTest fixture;
  // Sliced on odd bytes, so that both roads are walked.
  const auto imported =
      fixture.Import(workbook, {.mode = data[0] & 0x80 ? brevane::docs::core::ImportMode::kSliced
                                                       : brevane::docs::core::ImportMode::kNormal,
                                .size = 7});
  return 0;
}
