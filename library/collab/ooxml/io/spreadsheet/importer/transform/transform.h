// The last stage of the spreadsheet import: a part that has been read into its message and the
// import's caches becomes sheet import commands.
#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/cell_batch_listener.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// Receives the commands of a worksheet imported in row slices, as they are made.
class SliceCommitter {
 public:
  virtual ~SliceCommitter() = default;

  virtual void Commit(std::shared_ptr<core::sheet::SheetImportCommand> command) = 0;
  // The slices committed so far form one chunk.
  virtual void Flush() = 0;
  // Where the plain cells of a whole worksheet may go instead of the commands; null for nowhere.
  virtual CellBatchListener* cell_batches() { return nullptr; }
};

// The theme as one command.
ErrorOr<core::sheet::SheetImportCommand> ToCmd(const PartContextPtr& context,
                                               const model::CTOfficeStyleSheet& theme);
// A placeholder for each worksheet that the workbook cache lists, and a named range for each
// defined name. The message itself is not read: its handler has put what counts into the cache.
ErrorOr<core::sheet::SheetImportCommand> ToCmd(const PartContextPtr& context,
                                               const model::CTWorkbook& workbook);
// The whole worksheet as a command of what comes before its cells, one command per batch of
// cells and a command of what comes after them, applied in this order as one command with all
// their mutations would be; each is committed as it is made. Where the committer has cell batches,
// the plain cells of each batch go there, just before the batch's command, which holds the rest;
// a batch refused there loses its command too, as one command of all its cells would. Completes the
// references of the worksheet's rows and cells. Fails with 14025, before committing anything, when
// the package has no workbook extra or a builder fails.
ErrorRef ToCmds(const PartContextPtr& context, model::CTWorksheet& worksheet,
                SliceCommitter& committer);
// The worksheet as a first command of its sheet-wide settings, one command per row slice and a
// last command of its filters, tables and custom views, each committed as it is made. A
// cancelled import stops after the slice in progress, commits the last command and fails with
// 14019.
ErrorRef ToCmdWithSlice(const PartContextPtr& context, model::CTWorksheet& worksheet,
                        const SliceOption& option, SliceCommitter& committer);

inline constexpr ErrorConst kLostWorkbookError{14025, "lost workbook!!"};
inline constexpr ErrorConst kImportCancelError{14019, "ImportCancel"};

}  // namespace brevane::docs::ooxml::importer::sheet
