#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"

#include "collab/core/doc/document/backfill_table_grid.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/document/split_runs.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/field_code_pass.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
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
constexpr VisitorRow kWordVisitors[] = {
    {reltype::kOfficeDocument, &BuildVisitor<DocumentVisitor>},
    {reltype::kStyles, &BuildVisitor<StyleVisitor>},
    {reltype::kSettings, &BuildVisitor<SettingVisitor>},
    {reltype::kTheme, &BuildVisitor<ThemeVisitor>},
    {reltype::kNumbering, &BuildVisitor<NumberingVisitor>},
    {reltype::kEndnotes, &BuildVisitor<EndnotesVisitor>},
    {reltype::kFootnotes, &BuildVisitor<FootnotesVisitor>},
    {reltype::kComments, &BuildVisitor<CommentsVisitor>},
    {reltype::kChart, &BuildVisitor<ChartVisitor>},
    {reltype::kChartEx, &BuildVisitor<ChartExVisitor>},
    {reltype::kChartColorStyle, &BuildVisitor<ColorVisitor>},
    {reltype::kChartStyle, &BuildVisitor<ChartStyleVisitor>},
    {reltype::kDiagramData, &BuildVisitor<DataVisitor>},
    {reltype::kDiagramLayout, &BuildVisitor<LayoutVisitor>},
    {reltype::kDiagramQuickStyle, &BuildVisitor<QuickStyleVisitor>},
    {reltype::kDiagramColors, &BuildVisitor<DiagramColorVisitor>},
    {reltype::kDiagramDrawing, &BuildVisitor<DrawingVisitor>},
    // Ink parts are reached through relationships of this type.
    {reltype::kCustomXml, &BuildVisitor<InkVisitor>},
    {reltype::kPackageRoot, &BuildVisitor<RootVisitor>},
};

}  // namespace

DocumentVisitorFactory::DocumentVisitorFactory() {
  for (const VisitorRow& row : kWordVisitors) Add(row.part_type, row.build);
  Add(reltype::kFontTable,
      [folder = std::make_shared<EmbeddedFontFolder>()](const std::shared_ptr<core::Docs>& docs) {
        return std::make_shared<FontTableVisitor>(docs, folder);
      });
  const auto stories = std::make_shared<HeaderFooterStories>();
  for (const bool header : {true, false}) {
    Add(header ? reltype::kHeader : reltype::kFooter,
        [header, stories](const std::shared_ptr<core::Docs>& docs) {
          return std::make_shared<HeaderFooterVisitor>(docs, header, stories);
        });
  }
}

void WordProcessingExporter::OnExportBefore(const std::shared_ptr<core::Docs>& docs) {
  observe::RegisterTypeObservers();
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
  if (!document) return;
  core::doc::BackFillTableGrid(*document);
  ResolveFieldCode(*document);
  core::doc::SplitRuns(*document);
  core::doc::AdjustSdtForExport(*document);
}

std::shared_ptr<DocsNormalizer> WordProcessingExporter::CreateDocsNormalizer() {
  return std::make_shared<DocumentNormalizer>();
}

std::shared_ptr<VisitorFactory> WordProcessingExporter::CreateMainVisitorBuilderFactory() {
  return std::make_shared<DocumentVisitorFactory>();
}

}  // namespace brevane::docs::ooxml::exporter::doc
