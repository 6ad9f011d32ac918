// The exporter of word documents: a document model in, a .docx package out.
//
//   registry.AddExporter<doc::WordProcessingExporter>(core::DocsType::kWord);
//   exporter->Export(document, "out.docx", config);
//
// Export changes the document: it replaces fields that a package cannot carry, splits runs at the
// ranges of comments, bookmarks and changes, and turns task lists into bullet lists.
#pragma once

#include <memory>
#include <vector>

#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"

namespace brevane::docs::ooxml::exporter::doc {

class WordProcessingExporter final : public OOXMLExporter {
 protected:
  void OnExportBefore(const std::shared_ptr<core::Docs>& docs) override;
  std::shared_ptr<DocsNormalizer> CreateDocsNormalizer() override;
  std::shared_ptr<VisitorFactory> CreateMainVisitorBuilderFactory() override;
  core::DocsType GetDocsType() const override { return core::DocsType::kWord; }
};

// Which visitor writes the parts of each relationship type of a .docx.
class DocumentVisitorFactory final : public VisitorFactory {
 public:
  DocumentVisitorFactory();
};

}  // namespace brevane::docs::ooxml::exporter::doc
