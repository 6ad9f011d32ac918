// The part visitors of the spreadsheet exporter, one per relationship type (sheet_exporter.cc).
// Each gathers what its part is made of from the workbook and hands it to the builders of this
// folder; none writes XML itself.
#pragma once

#include <memory>
#include <unordered_set>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {
class Workbook;
class Worksheet;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::ooxml::exporter::sheet {

// The package root: the workbook, core-properties and extended-properties relationships.
BREVANE_VISITOR(RootVisitor);
// xl/theme/theme1.xml: the workbook's theme as it is held.
BREVANE_VISITOR(ThemeVisitor);
// xl/styles.xml. Registers every differential format that a later part refers to.
BREVANE_VISITOR(StylesVisitor);
// xl/workbook.xml. Puts the WorkbookExtra and the SharedStringsCache into the package context
// before any part below the workbook is visited, and refers to every other part of the workbook.
// 15014 "invalid workbook" for a document that is none.
BREVANE_VISITOR(WorkbookVisitor);
// xl/worksheets/sheetN.xml, for the sheet id that the workbook part gave as the source: 15015
// "can not find worksheet by sheet id" when no loaded worksheet has it.
BREVANE_VISITOR(SheetVisitor);
// xl/tables/tableN.xml, for the table id that its worksheet gave as the source: 15037 "invalid
// table! {}" when the workbook has no such table.
BREVANE_VISITOR(TableVisitor);
// xl/pivotCache/pivotCacheDefinitionN.xml, for a pivot cache id: the stored definition with its
// fields and shared items rebuilt from the current cells of its source range, marked to be
// refreshed when the file is opened, and the tables of the cache fitted to the rebuilt fields.
// 15014 "invalid sheet model" for a document that is no workbook, 15018 "invalid pivot cache
// definition" for a cache that is not stored or that no table names.
BREVANE_VISITOR(PivotCacheDefinitionsVisitor);
// The records part behind each cache definition, always empty.
BREVANE_VISITOR(PivotCacheRecordsVisitor);
// xl/pivotTables/pivotTableN.xml, for a pivot table id: its definition at its location, without
// the layout that the reading application makes again. 15017 "invalid pivot table" for a table
// that is not stored.
BREVANE_VISITOR(PivotTableVisitor);
// Refers the worksheet part to the table part of each table that stands on the sheet, by their
// places and then ids, and adds the rows that their filters hide to `hidden_rows`. A table that
// no part can be written for (no definition, no columns) is left out with a warning.
void ExportWorksheetTables(const core::sheet::Workbook& workbook,
                           const core::sheet::Worksheet& worksheet, PartContext& part,
                           RelationshipSet& relationships, model::CTWorksheet& message,
                           std::unordered_set<int>& hidden_rows);

}  // namespace brevane::docs::ooxml::exporter::sheet
