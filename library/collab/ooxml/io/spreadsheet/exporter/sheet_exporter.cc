#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"

#include <memory>
#include <string_view>

#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/exporter/processor/package_processor.h"
#include "collab/ooxml/io/spreadsheet/exporter/comment_visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/drawing_visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/shared_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

template <typename V>
std::shared_ptr<Visitor> BuildVisitor(const std::shared_ptr<core::Docs>& docs) {
  return std::make_shared<V>(docs);
}

struct VisitorRow {
  std::string_view part_type;
  VisitorFactory::Builder::result_type (*build)(const std::shared_ptr<core::Docs>&);
};

// The property parts come with the base factory.
constexpr VisitorRow kSheetVisitors[] = {
    {reltype::kPackageRoot, &BuildVisitor<RootVisitor>},
    {reltype::kOfficeDocument, &BuildVisitor<WorkbookVisitor>},
    {reltype::kWorksheet, &BuildVisitor<SheetVisitor>},
    {reltype::kSharedStrings, &BuildVisitor<SharedStringsVisitor>},
    {reltype::kStyles, &BuildVisitor<StylesVisitor>},
    {reltype::kTheme, &BuildVisitor<ThemeVisitor>},
    {reltype::kComments, &BuildVisitor<CommentsVisitor>},
    {reltype::kThreadedComment, &BuildVisitor<ThreadedCommentsVisitor>},
    {reltype::kVmlDrawing, &BuildVisitor<VmlDrawingVisitor>},
    {reltype::kPerson, &BuildVisitor<PersonVisitor>},
    {reltype::kTable, &BuildVisitor<TableVisitor>},
    {reltype::kPivotCacheDefinition, &BuildVisitor<PivotCacheDefinitionsVisitor>},
    {reltype::kPivotCacheRecords, &BuildVisitor<PivotCacheRecordsVisitor>},
    {reltype::kPivotTable, &BuildVisitor<PivotTableVisitor>},
    {reltype::kDrawing, &BuildVisitor<DrawingVisitor>},
    {reltype::kChart, &BuildVisitor<ChartVisitor>},
    {reltype::kChartEx, &BuildVisitor<ChartExVisitor>},
    {reltype::kChartColorStyle, &BuildVisitor<ChartColorVisitor>},
    {reltype::kChartStyle, &BuildVisitor<ChartStyleVisitor>},
};

// Registers the cell format of each default style of a run of rows or columns.
template <typename Runs>
void RegisterDefaultStyles(const Runs& runs, core::sheet::XfStore& xfs) {
  for (auto run = runs.begin(); run; ++run) {
    if (run.value().has_default_style()) xfs.DxfToXf(run.value().default_style());
  }
}

}  // namespace

SheetVisitorFactory::SheetVisitorFactory() {
  for (const VisitorRow& row : kSheetVisitors) Add(row.part_type, row.build);
}

void SpreadSheetExporter::OnExportBefore(const std::shared_ptr<core::Docs>& docs) {
  const auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(docs);
  if (workbook == nullptr) return;
  const core::sheet::SheetManager& sheets = workbook->sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Worksheet> worksheet = sheets.GetWorksheetByIndex(i);
    if (worksheet == nullptr) continue;
    core::sheet::XfStore& xfs = workbook->mutable_xf_store();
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
