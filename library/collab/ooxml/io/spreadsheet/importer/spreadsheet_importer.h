// The importer of spreadsheet packages (.xlsx), and of legacy workbooks (.xls) through the legacy
// converter. Each part is walked with the handlers of its root element, which fill the import's
// caches and commit sheet commands to the listeners registered here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/importer/processor/ooxml_importer.h"
#include "collab/ooxml/io/importer/processor/package_processor.h"
#include "collab/ooxml/io/importer/processor/package_strategy.h"
#include "collab/ooxml/io/importer/processor/part_processor.h"
#include "collab/ooxml/io/legacy_bridge/legacy_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"

namespace brevane::docs::ooxml::importer::sheet {

// Sends kStart first, and kEnd last or kFailed with the failure.
class SpreadsheetImporter : public OOXMLImporter {
 public:
  using OOXMLImporter::Import;
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;

 protected:
  bool OnValidateImportConfig(ImportConfig& config) override;
  std::shared_ptr<PackageStrategy> CreateStrategy(const ImportConfig& config) override;
  // The styles part can be found from every part.
  std::shared_ptr<Package> CreatePackageDescriptor() override;
  std::unique_ptr<processor::PackageProcessor> CreatePackageProcessor(
      nio::FileSystem file_system, std::shared_ptr<Package> package) override;
};

// A legacy workbook (.xls), converted into a package that is then imported as a .xlsx.
using Sheet03Importer = LegacyImporter<SpreadsheetImporter, cfb::LegacyKind::kXls>;

// Reads the shared strings and the styles before the workbook part and the worksheets after it; a
// worksheet's pivot tables, drawing, comments, threaded comments and tables before the worksheet;
// charts before their drawing, chart styles and colours before their chart.
class SpreadsheetStrategy final : public PackageStrategy {
 public:
  SpreadsheetStrategy(std::shared_ptr<CommandListener> command_listener,
                      std::shared_ptr<ImportEventListener> event_listener,
                      const ImportConfig& config);

  // One part strategy with a committer and a factory of its own.
  PartStrategyList CommonStrategyProvider(const PartPtr& part) override;
  // A committer for what the import makes once every part has been read.
  std::shared_ptr<SpreadsheetCommitter> CreateCommitter() const;

 protected:
  std::shared_ptr<XmlnsResolver> CreateXmlnsResolver() override;

 private:
  SpreadsheetCommitterFactory committers_;
};

// The worksheets of a group of parts come last, the visible and very hidden ones in the workbook's
// order, then the hidden ones; threaded comments come before the legacy comments. Hyperlink
// targets, custom XML, chart sheets, dialog sheets, pivot cache records, VML drawings and the core
// properties are not read. A workbook of more worksheets than the limit fails with 14031. Once
// every part is read, the pivot tables whose sources name tables of later worksheets are made.
class SpreadsheetProcessor final : public processor::PackageProcessor {
 public:
  using PackageProcessor::PackageProcessor;

 protected:
  ErrorRef AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) override;
  ErrorRef ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                      const PartPtr& referrer) override;
  void IgnoreCertainParts(std::vector<PartPtr>& parts) override;
  std::unique_ptr<processor::XMLProcessor> CreateXmlProcessor() override;
};

// A part other than the workbook and the worksheets whose XML holds a bad character reference or a
// wrong encoding keeps what was read of it, with the warning of a part read as far as it goes, and
// the import goes on.
class SheetXmlProcessor final : public processor::XMLProcessor {
 public:
  using XMLProcessor::XMLProcessor;

 protected:
  bool InterceptWalkerError(const PartContextPtr& context, const Error& error) override;
};

inline constexpr ErrorConst kTooManyWorksheetsError{14031, ""};

}  // namespace brevane::docs::ooxml::importer::sheet
