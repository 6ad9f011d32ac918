#include "converter/sheet/command/model_file.h"

#include <utility>

#include "bedrock/error/path_error.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter::sheet::command {

ErrorOr<core::sheet::Workbook> ReadWorkbookModel(const std::string& path,
                                                 const std::shared_ptr<SheetInfoMap>& sheet_infos) {
  ErrorOr<pb::FileData> file = ReadPbFromFile<pb::FileData>(path, true);
  if (!file.ok()) return MakeError(file.code(), file.error->message);
  // The workbook holds all that a command needs of the model, which may be as large: the model's
  // bytes go before it is built.
  ErrorOr<core::sheet::Workbook> workbook = CmdsToDoc(std::move(*file), sheet_infos);
  if (workbook.code() < 0) {
    return PathError(workbook.code(), path, "cannot be used",
                     "it is no spreadsheet model, or a damaged one", workbook.error->message);
  }
  if (!workbook.ok()) return MakeError(workbook.code(), workbook.error->message);
  // Every workbook has a sheet, and a model of another kind reads as a workbook of none.
  if (workbook->sheet_manager().size() == 0) {
    return ForeignModelFile(ooxml::exporter::sheet::kSheetsInvalid.code, path,
                            "no sheet, which every workbook has",
                            ooxml::exporter::sheet::kSheetsInvalid.message);
  }
  return workbook;
}

}  // namespace brevane::docs::converter::sheet::command
