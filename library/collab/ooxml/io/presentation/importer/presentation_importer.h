// The importer of presentation packages (.pptx) and of legacy presentations (.ppt). Parts are read
// in the order a presentation needs: the presentation part after its theme and properties, each
// master with its theme before it and its layouts after it, then the slides in the order of the
// presentation's list. Each part's root handler commits its command at once; a slide's event
// follows its command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/importer/processor/ooxml_importer.h"
#include "collab/ooxml/io/importer/processor/package_processor.h"
#include "collab/ooxml/io/importer/processor/package_strategy.h"
#include "collab/ooxml/io/legacy_bridge/legacy_importer.h"
#include "collab/ooxml/io/presentation/importer/presentation_committer.h"

namespace brevane::docs::ooxml::importer::slide {

// Every import sends kStart first and then kEnd or kFailed, with the result's error.
class PresentationImporter : public OOXMLImporter {
 public:
  using OOXMLImporter::Import;
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;

 protected:
  bool OnValidateImportConfig(ImportConfig& config) override;
  std::shared_ptr<PackageStrategy> CreateStrategy(const ImportConfig& config) override;
  std::unique_ptr<processor::PackageProcessor> CreatePackageProcessor(
      nio::FileSystem file_system, std::shared_ptr<Package> package) override;
};

// A legacy presentation (.ppt), converted into a package that is then imported as a .pptx.
using Slide03Importer = LegacyImporter<PresentationImporter, cfb::LegacyKind::kPpt>;

// Gives every part but the content types and relationships its own committer and element table.
class PresentationStrategy final : public PackageStrategy {
 public:
  PresentationStrategy(std::shared_ptr<CommandListener> command_listener,
                       std::shared_ptr<ImportEventListener> event_listener,
                       const ImportConfig& config);

  PartStrategyList CommonStrategyProvider(const PartPtr& part) override;

  std::shared_ptr<PresentationCommitter> CreateCommitter() const {
    return committers_.CreateCommitter();
  }

 protected:
  std::shared_ptr<XmlnsResolver> CreateXmlnsResolver() override;

 private:
  PartStrategyList StrategyOf(const PartPtr& part, bool with_assets);

  PresentationCommitterFactory committers_;
};

// Puts the masters, the slides and the layouts of one group of parts in the presentation's order,
// and leaves out the property parts and the legacy drawings.
class PresentationProcessor final : public processor::PackageProcessor {
 public:
  PresentationProcessor(nio::FileSystem file_system, std::shared_ptr<Package> package)
      : PackageProcessor(file_system, std::move(package)), file_system_(std::move(file_system)) {}

 protected:
  // Publishes the package's files, for the handlers that read relationships ahead of the walk.
  ErrorRef BeforeProcess(const std::shared_ptr<PackageStrategy>& strategy) override;
  // Sends what the slides that were never read leave: the pages of all slides when no slide was
  // read, and the event of each such slide.
  ErrorRef AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) override;
  ErrorRef ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                      const PartPtr& referrer) override;
  void IgnoreCertainParts(std::vector<PartPtr>& parts) override;

 private:
  nio::FileSystem file_system_;
};

}  // namespace brevane::docs::ooxml::importer::slide
