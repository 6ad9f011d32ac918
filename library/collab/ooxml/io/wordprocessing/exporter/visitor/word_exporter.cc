/*
 * Ties each relationship type to a builder for the visitor that writes that part, and readies the
 * document model for export. The factory's constructor fills the table once; a builder runs later,
 * when given the docs, and makes a new visitor each time. State that several parts must share, the
 * story lookups and the font folder, lives in shared pointers held by the builders.
 */
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"

#include "collab/core/doc/document/backfill_table_grid.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/document/split_runs.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/field_code_pass.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/bound_properties.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The builder keeps its own reference to `stories`, so each visitor it makes is new but works on
// the same StoryParts as those of the other story parts.
template <typename T>
VisitorFactory::Builder StoryPart(std::shared_ptr<StoryParts> stories) {
  return [stories = std::move(stories)](const std::shared_ptr<core::Docs>& docs) {
    return std::make_shared<T>(docs, stories);
  };
}

}  // namespace

DocumentVisitorFactory::DocumentVisitorFactory() {
  // One object for the main document, notes, comments, headers and footers: with one for each,
  // every part would gather the document's markers again, and none would know which comment
  // threads another part has already written.
  const auto stories = std::make_shared<StoryParts>();
  // The property parts come with the base factory.
  Add(reltype::kOfficeDocument, StoryPart<DocumentVisitor>(stories));
  Add<StyleVisitor>(reltype::kStyles);
  Add<SettingVisitor>(reltype::kSettings);
  Add<ThemeVisitor>(reltype::kTheme);
  Add<NumberingVisitor>(reltype::kNumbering);
  Add(reltype::kEndnotes, StoryPart<EndnotesVisitor>(stories));
  Add(reltype::kFootnotes, StoryPart<FootnotesVisitor>(stories));
  Add(reltype::kComments, StoryPart<CommentsVisitor>(stories));
  // Needs no StoryParts: it numbers the comments by their place in the document, as
  // CommentsVisitor does, so the comment at index 2 gets paragraph id 1C000002 in both parts.
  Add<CommentsExtendedVisitor>(reltype::kCommentsExtended);
  Add<ChartVisitor>(reltype::kChart);
  Add<ChartExVisitor>(reltype::kChartEx);
  Add<ColorVisitor>(reltype::kChartColorStyle);
  Add<ChartStyleVisitor>(reltype::kChartStyle);
  Add<ThemeOverrideVisitor>(reltype::kThemeOverride);
  Add<DataVisitor>(reltype::kDiagramData);
  Add<LayoutVisitor>(reltype::kDiagramLayout);
  Add<QuickStyleVisitor>(reltype::kDiagramQuickStyle);
  Add<DiagramColorVisitor>(reltype::kDiagramColors);
  Add<DrawingVisitor>(reltype::kDiagramDrawing);
  // Ink parts are reached through relationships of this type.
  Add<InkVisitor>(reltype::kCustomXml);
  Add<RootVisitor>(reltype::kPackageRoot);
  // Controls bound to a document property take its value from the property part.
  Add(reltype::kCoreProperties, [](const std::shared_ptr<core::Docs>& docs) {
    // Looked up when the builder runs, since the constructor has no docs yet; without a word
    // document no bound values are passed.
    const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
    return std::make_shared<CoreVisitor>(
        docs, document ? BoundProperties(*document, PropertyPart::kCore) : PropertyElements());
  });
  Add(reltype::kExtendedProperties, [](const std::shared_ptr<core::Docs>& docs) {
    const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
    return std::make_shared<AppVisitor>(
        docs, document ? BoundProperties(*document, PropertyPart::kExtended) : PropertyElements());
  });
  Add(reltype::kCustomProperties, [](const std::shared_ptr<core::Docs>& docs) {
    const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
    return std::make_shared<CustomVisitor>(
        docs, document ? BoundProperties(*document, PropertyPart::kCustom) : PropertyElements());
  });
  // The capture is evaluated once, here, so all font table visitors share one folder, which lasts
  // at least as long as this builder.
  Add(reltype::kFontTable,
      [folder = std::make_shared<EmbeddedFontFolder>()](const std::shared_ptr<core::Docs>& docs) {
        return std::make_shared<FontTableVisitor>(docs, folder);
      });
  for (const bool header : {true, false}) {
    Add(header ? reltype::kHeader : reltype::kFooter,
        [header, stories](const std::shared_ptr<core::Docs>& docs) {
          return std::make_shared<HeaderFooterVisitor>(docs, header, stories);
        });
  }
}

void WordProcessingExporter::OnExportBefore(const std::shared_ptr<core::Docs>& docs) {
  // Comes before the null check because settings and theme are exported even without a word
  // document, and an empty theme relies on its observer.
  observe::RegisterTypeObservers();
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
  if (!document) return;
  core::doc::BackFillTableGrid(*document);
  ResolveFieldCode(*document);
  core::doc::RunTextBehindLastRun(*document);
  core::doc::SplitRuns(*document);
  core::doc::AdjustSdtForExport(*document);
}

std::shared_ptr<DocsNormalizer> WordProcessingExporter::CreateDocsNormalizer() {
  return std::make_shared<DocumentNormalizer>();
}

// Each call starts with fresh StoryParts and a fresh font folder.
std::shared_ptr<VisitorFactory> WordProcessingExporter::CreateMainVisitorBuilderFactory() {
  return std::make_shared<DocumentVisitorFactory>();
}

}  // namespace brevane::docs::ooxml::exporter::doc
