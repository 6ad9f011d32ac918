// The conditional formats of a worksheet part. The model keeps each rule in the form of the 2009
// worksheet extension; the part carries every rule in the 2006 form, and a data bar also whole in
// the extension, the two tied by one new id. An icon set of icons that the 2006 form cannot name
// goes in the extension alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The extension of a worksheet that holds 2009 conditional formats.
inline constexpr std::string_view kConditionalFormatsExtUri =
    "{78C0D931-6437-407d-A8EE-F0AAD7539E65}";
// The extension of a 2006 rule that names its 2009 twin.
inline constexpr std::string_view kCfRuleTwinUri = "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";

// A new braced GUID, the id of a rule of the 2009 form: it ties a data bar to its 2006 twin within
// one part, and two exports of one model draw different ones.
std::string NewRuleId();

// Writes one conditional format per formatting with ranges, in priority order, with priorities
// from 1; a rule's differential format goes by the index that the styles part registered it under,
// and none when it did not. The data bars' 2009 forms and the icon sets of the 2009 form alone go
// into one new extension of the worksheet. A range that reaches `sheet_end`, the sheet's last row
// or column, goes on as far as the range of the rule's stored `sqref` (the file's) that holds it;
// where the ranges are then the stored ones, the stored `sqref` is written as it stands.
void ExportConditionFormatting(
    const std::vector<core::sheet::ConditionalFormattingManager::Formatting>& formattings,
    const WorkbookExtra& extra, core::sheet::Location sheet_end, model::CTWorksheet& worksheet);

// The value object in the 2006 form: the automatic minimum and maximum become the plain ones.
model::CTCfvo CfvoMsSml09To06(const model::CTCfvoMsSml09& cfvo);

}  // namespace brevane::docs::ooxml::exporter::sheet
