#include "converter/sheet/sheet_convert.h"

#include <memory>

#include "bedrock/text/format.h"
#include "converter/base/model_form.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/command/export.h"
#include "converter/sheet/command/import.h"
#include "converter/sheet/command/import_async.h"

namespace brevane::docs::converter::sheet {
namespace {

using Builder = ErrorOr<DocConverter> (*)();

struct CommandRow {
  CmdType cmd_type;
  Builder build;
};

ErrorOr<DocConverter> BuildSheetImportConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<command::SheetImportConverter>());
}

ErrorOr<DocConverter> BuildSheetExportConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<command::SheetExportConverter>());
}

ErrorOr<DocConverter> BuildBytes2JsonConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ModelFormConverter>(
      ModelFormConverter::Direction::kBytesToJson, pb::FileData::default_instance()));
}

// Commands 5, 10 and 11 have none.
constexpr CommandRow kSheetCommands[] = {
    {CmdType::kImport, BuildSheetImportConverter},
    {CmdType::kExport, BuildSheetExportConverter},
    {CmdType::kBytes2Json, BuildBytes2JsonConverter},
};

}  // namespace

ErrorOr<DocConverter> SheetConverterFactory(int32_t cmd_type, bool async) {
  // Decided per job, so that a host's jobs in one process each get their own kind of import.
  if (async && cmd_type == static_cast<int32_t>(CmdType::kImport)) {
    return MakeOKWithShared<DocConverter>(std::make_shared<command::AsyncSheetImportConverter>());
  }
  for (const CommandRow& row : kSheetCommands) {
    if (static_cast<int32_t>(row.cmd_type) == cmd_type) return row.build();
  }
  return MakeError(pb::kUnknownCmdType, Format("unkown cmd type: {}", cmd_type));
}

}  // namespace brevane::docs::converter::sheet
