/*
 * Fits spreadsheets into the shared export flow by overriding its hooks. One hook prepares the
 * workbook model, another supplies the table that maps a relationship type to the visitor for its
 * parts, and a third supplies the processor for the package. The preparation works on the caller's
 * own workbook, so the formats it registers are still there after the export.
 */
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"

#include <memory>
#include <string_view>

#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/exporter/processor/package_processor.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/comment_visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/drawing_visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Registers the cell format of each default style of a run of rows or columns.
template <typename Runs>
void RegisterDefaultStyles(const Runs& runs, core::sheet::XfStore& xfs) {
  // The iterator itself converts to false at the end, so a sheet without runs registers nothing.
  for (auto run = runs.begin(); run; ++run) {
    // The call is made for what it leaves in the store; its result is not used. A style shared by
    // a long run costs one call, not one per row or column.
    if (run.value().has_default_style()) xfs.DxfToXf(run.value().default_style());
  }
}

}  // namespace

// The key is the relationship type by which one part refers to another. A new kind of part needs
// its own entry here besides its visitor.
SheetVisitorFactory::SheetVisitorFactory() {
  // The property parts come with the base factory.
  Add<RootVisitor>(reltype::kPackageRoot);
  Add<WorkbookVisitor>(reltype::kOfficeDocument);
  Add<SheetVisitor>(reltype::kWorksheet);
  Add<SharedStringsVisitor>(reltype::kSharedStrings);
  Add<StylesVisitor>(reltype::kStyles);
  Add<ThemeVisitor>(reltype::kTheme);
  Add<CommentsVisitor>(reltype::kComments);
  Add<ThreadedCommentsVisitor>(reltype::kThreadedComment);
  Add<VmlDrawingVisitor>(reltype::kVmlDrawing);
  Add<PersonVisitor>(reltype::kPerson);
  Add<TableVisitor>(reltype::kTable);
  Add<PivotCacheDefinitionsVisitor>(reltype::kPivotCacheDefinition);
  Add<PivotCacheRecordsVisitor>(reltype::kPivotCacheRecords);
  Add<PivotTableVisitor>(reltype::kPivotTable);
  Add<DrawingVisitor>(reltype::kDrawing);
  Add<ChartVisitor>(reltype::kChart);
  Add<ChartExVisitor>(reltype::kChartEx);
  Add<ChartColorVisitor>(reltype::kChartColorStyle);
  Add<ChartStyleVisitor>(reltype::kChartStyle);
  Add<ChartThemeOverrideVisitor>(reltype::kThemeOverride);
}

void SpreadSheetExporter::OnExportBefore(const std::shared_ptr<core::Docs>& docs) {
  // A null document and one of another kind both give null here and are left untouched.
  const auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(docs);
  if (workbook == nullptr) return;
  const core::sheet::SheetManager& sheets = workbook->sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Worksheet> worksheet = sheets.GetWorksheetByIndex(i);
    if (worksheet == nullptr) continue;
    core::sheet::XfStore& xfs = workbook->mutable_xf_store();
    // The sheets all register into the one store of the workbook, rows before columns.
    RegisterDefaultStyles(worksheet->dimension().rows(), xfs);
    RegisterDefaultStyles(worksheet->dimension().cols(), xfs);
  }
}

std::shared_ptr<VisitorFactory> SpreadSheetExporter::CreateMainVisitorBuilderFactory() {
  return std::make_shared<SheetVisitorFactory>();
}

std::shared_ptr<PackageProcessor> SpreadSheetExporter::CreatePackageProcessor(
    nio::FileSystem file_system, core::DocsType docs_type) {
  return std::make_shared<SpreadsheetProcessor>(std::move(file_system), docs_type);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
