// Cell formats of the styles part as the model's styles.
#pragma once

#include <optional>

#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/xf_manager.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// Puts the font, fill, border, number format and alignment of the cell format at `index` on
// `builder`; a format without alignment gets bottom alignment.
void FillCellXf(int32_t index, core::sheet::CellDeltaBuilder& builder,
                const WorkbookCache& workbook);

// The cell format that a cell without a format of its own is given: the styles part's first one
// where it shows what the normal style does not (the file shows such a cell in that format, the
// model in the normal style), else none.
std::optional<int32_t> ImpliedCellXf(const XfManager& styles);

// Gives the normal style `normal` the font, fill, border and alignment that the implied cell
// format `implied` has: cells that have no cell at all, or no format, show them in the file, and
// the model shows them in the normal style. Its number format stays, as the normal style's is
// written by its id.
void ShowImpliedCellXf(const XfManager& styles, const model::CTXf& implied, model::CTDxf& normal);

// Puts the font, fill, border and alignment of the first default cell format on `builder`, its ids
// read in the styles part.
void FillDefaultXf(const WorkbookCache& workbook, core::sheet::CellDeltaBuilder& builder);

// The parts of a cell format that it has, whatever its apply flags say, as a differential format;
// nothing for a format that has none of them.
std::optional<model::CTDxf> Xf2Dxf(const XfManager& styles, const model::CTXf& xf);

// The number-format code of a format id: the styles part's, else the built-in one.
std::string NumberFormatCode(const XfManager& styles, int32_t num_fmt_id);

// The model's number format of a format id, so that the export writes it as the file did. A code
// that the styles part spells out is kept as a code, but General and the built-in codes that the
// export spells out from their ids, which are named by those ids. An id that the file names alone
// stays that id where the export writes it bare (core::sheet::IsBuildinNumberFormatWrittenBare);
// any other built-in one is kept as the model's code for it, which the export writes as that id
// alone again; another id below 300 stays as it is, and any other is General.
model::CTNumFmtSml ModelNumberFormat(const XfManager& styles, int32_t num_fmt_id);

}  // namespace brevane::docs::ooxml::importer::sheet
