// The mutations of a worksheet's conditional formats. The model keeps every rule in the form of
// the 2009 worksheet extension, with its differential format inline, a formula model, a value kind
// and a priority counted from 0.
#pragma once

#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// One add mutation per rule of every conditional format, each with a fresh id and the format's
// ranges clipped to the worksheet range, in the order of the file's priorities (rules that share
// one keep their document order and share the model's). A rule's twin of the worksheet's 2009
// extension, linked by its id, is merged into it. A format left without ranges is skipped. Never
// fails.
ErrorOr<core::MutationList> BuildConditionalFormattingMutation(const model::CTWorksheet& worksheet,
                                                               const WorkbookCache& workbook,
                                                               const WorksheetCache& sheet,
                                                               GlobalIDResolver& ids);

// The value object in the 2009 form; the kinds keep their numbers.
model::CTCfvoMsSml09 Cfvo06ToCfvoMsSml09(const model::CTCfvo& cfvo);

// Whether the text is one number, in plain or scientific notation.
bool IsAllNumber(std::string_view text);

}  // namespace brevane::docs::ooxml::importer::sheet
