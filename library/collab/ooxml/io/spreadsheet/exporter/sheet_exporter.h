// The exporter of workbooks: a workbook model in, an .xlsx package out.
//
//   registry.AddExporter<sheet::SpreadSheetExporter>(core::DocsType::kSheet);
//   exporter->Export(workbook, "out.xlsx", config);
//
// Export adds to the workbook's format store the cell formats of the rows' and columns' default
// styles; nothing else of the model changes.
#pragma once

#include <memory>

#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"

namespace brevane::docs::ooxml::exporter::sheet {

class SpreadSheetExporter final : public OOXMLExporter {
 protected:
  void OnExportBefore(const std::shared_ptr<core::Docs>& docs) override;
  std::shared_ptr<VisitorFactory> CreateMainVisitorBuilderFactory() override;
  core::DocsType GetDocsType() const override { return core::DocsType::kSheet; }
  // Visits the worksheets after the parts that they refer to by index.
  std::shared_ptr<PackageProcessor> CreatePackageProcessor(nio::FileSystem file_system,
                                                           core::DocsType docs_type) override;
};

// Which visitor writes the parts of each relationship type of an .xlsx.
class SheetVisitorFactory final : public VisitorFactory {
 public:
  SheetVisitorFactory();
};

}  // namespace brevane::docs::ooxml::exporter::sheet
