// A workbook as a model file, and back.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/api/sheet/pb/model.pb.h"
#include "collab/core/sheet/command/rebuild/rebuild_document.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter::sheet {

// The sheet infos of a model file that the export applies, by the sheet id they name.
using SheetInfoMap = std::unordered_map<std::string, api::sheet::pb::SheetInfo>;

// The model file of `workbook`: one command of the workbook's own mutations, one command per grid
// sheet that has any, and the infos of all sheets in workbook order. Unfiltered.
ErrorOr<pb::FileData> DocToCmds(const std::shared_ptr<core::sheet::Workbook>& workbook);

// A new workbook rebuilt from `file`: the workbook's commands, every grid sheet's, then the
// revisions. `sheet_infos`, when set, receives the infos of structured-table sheets ("gq_" ids,
// keyed by the rest of the id) that are hidden or coloured. -2 or -3 for bytes that do not read.
ErrorOr<core::sheet::Workbook> CmdsToDoc(const pb::FileData& file,
                                         const std::shared_ptr<SheetInfoMap>& sheet_infos);
// The same, emptying `file` once its commands are read, so that its bytes are gone while the
// workbook is built.
ErrorOr<core::sheet::Workbook> CmdsToDoc(pb::FileData&& file,
                                         const std::shared_ptr<SheetInfoMap>& sheet_infos);

// The description of each sheet of `workbook`, in workbook order.
std::vector<api::sheet::pb::SheetInfo> GetSheetInfos(const core::sheet::Workbook& workbook);

// The commands of serialised Revisions: -2 "Parse workbook failed." or "Parse sheet failed.", -3
// "Parse revision failed.", or the failure of a command that names no known mutation.
ErrorOr<core::sheet::SerializedMissingData> ParseMissingData(
    const api::sheet::pb::MissingData& data);

}  // namespace brevane::docs::converter::sheet
