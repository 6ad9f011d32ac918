// The mutations of a worksheet's hyperlinks.
#pragma once

#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// One set-cell mutation per hyperlink over its range clipped to the worksheet range, in document
// order, each link with a link id of the form of a version-4 UUID that the sheet id, the link's
// position and its content decide, so that one file always gives the same ids. A link to a place
// in the workbook (a cell range of a known sheet, or a defined name) is preceded by the linked
// workbook range that it then names by id. A link whose range does not parse or lies outside the
// worksheet range, or whose relationship leads nowhere or to an empty target, is left out. Never
// fails.
ErrorOr<core::MutationList> BuildHyperlinkMutation(const PartContext& part,
                                                   const model::CTWorksheet& worksheet,
                                                   const WorkbookCache& workbook,
                                                   const WorksheetCache& sheet);

// Sets the kind and url of a link to the outside `target`: an e-mail address (without its
// "mailto:"), a telephone number (without its "tel:") or any other address as it stands.
void FillUrlHyperlink(model::CTHyperlinkSml& link, std::string_view target);

}  // namespace brevane::docs::ooxml::importer::sheet
