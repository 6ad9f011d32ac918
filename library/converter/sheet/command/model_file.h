// The workbook of a model file, as the commands that read one take it.
#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/sheet/base/doc_utils.h"

namespace brevane::docs::converter::sheet::command {

// The workbook that the model file at `path` holds, JSON or bytes, with its sheet infos in
// `sheet_infos` when set. Fails as ReadPbFromFile does; a revision that does not read (-2, -3) as
// "PATH cannot be used: it is no spreadsheet model, or a damaged one"; and a model of no sheet,
// which every workbook has and a model of another kind reads as, with 15014 "sheets invalid.:
// PATH cannot be used: it holds no sheet, which every workbook has: it is a model of another
// kind, or a damaged one".
ErrorOr<core::sheet::Workbook> ReadWorkbookModel(const std::string& path,
                                                 const std::shared_ptr<SheetInfoMap>& sheet_infos);

}  // namespace brevane::docs::converter::sheet::command
