#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/processor/package_strategy.h"
#include "collab/ooxml/io/importer/processor/part_processor.h"
#include "collab/ooxml/package/package.h"

namespace brevane::docs::ooxml::importer::processor {

// Walks a package depth first along its relationships, as a PackageStrategy directs. For each part:
// its relationships, the related parts that come before it, the part itself, those that come after.
// A cycle of relationships ends where it meets a part that is still waiting or being read. The
// first failure ends the walk. Serves one import.
//
// The customXml relationship type serves ink as well as custom XML data (a data store's item, with
// its properties), which no document model holds: each such item is left out unread, so that it
// can fail nothing, with a warning that names it. A bibliography without sources, which Word's
// template holds, loses nothing but the style of citations to come and is left out with a debug
// line.
class PackageProcessor {
 public:
  // A null `package` stands for a new one.
  PackageProcessor(nio::FileSystem file_system, std::shared_ptr<Package> package);
  PackageProcessor(const PackageProcessor&) = delete;
  PackageProcessor& operator=(const PackageProcessor&) = delete;
  virtual ~PackageProcessor();

  // Fails with kNotOfficeFileError unless the package root leads to a main part that is there and
  // is XML.
  ErrorRef Process(const std::shared_ptr<PackageStrategy>& strategy);

  const nio::FileSystem& file_system() const { return file_system_; }
  const std::shared_ptr<Package>& package() const { return package_; }
  const std::shared_ptr<PackageContext>& package_context() const { return package_context_; }

 protected:
  // Around the whole walk; AfterProcess only when it succeeded.
  virtual ErrorRef BeforeProcess(const std::shared_ptr<PackageStrategy>& strategy) { return {}; }
  virtual ErrorRef AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) { return {}; }

  // May reorder, then thin out, each list of parts that is about to be read. `referrer` is the part
  // that they are read ahead of, or null.
  virtual ErrorRef ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                              const PartPtr& referrer) {
    return {};
  }
  virtual void IgnoreCertainParts(std::vector<PartPtr>& parts) {}

  // CreateXmlProcessor's for XML and VML, an AssetProcessor for the rest; null without a part.
  virtual std::unique_ptr<PartProcessor> CreatePartProcessor(const PartStrategyPtr& strategy);
  // An XMLProcessor, or one of a kind's own.
  virtual std::unique_ptr<XMLProcessor> CreateXmlProcessor();

 private:
  // What remains to be done for a part. The walk keeps these on a stack of its own, since a chain
  // of relationships can be as long as the package is large.
  struct Visit {
    PartPtr part;
    bool begun = false;          // Its relationships and the parts before it are done.
    std::vector<PartPtr> after;  // Known once begun.
  };
  using Visits = std::vector<Visit>;

  void PreparePackageStrategy(const std::shared_ptr<PackageStrategy>& strategy);
  ErrorRef ResolveReference(const PartPtr& part, std::string_view id, bool process);

  ErrorRef Schedule(std::vector<PartPtr> parts, const PartPtr& referrer, Visits& visits);
  void LeaveOutCustomXmlData(std::vector<PartPtr>& parts);
  ErrorRef Run(Visits visits);
  ErrorRef BeginPart(const PartPtr& part, Visits& visits);
  ErrorRef FinishPart(Visit visit, Visits& visits);

  ErrorRef ProcessRels(const PartPtr& part);
  ErrorRef CheckMainPart(const Part& root) const;
  ErrorRef ExecuteStrategies(const PartPtr& part);
  // Warns of a part that the import would read and that the package lacks, or that is empty.
  void WarnIfLacking(const Part& part);
  // Warns of each part of the package (PartNames) that no relationship read leads to, and that no
  // part left unread relates either, as where a relationship is lost: the import does not read it.
  void WarnOfUnrelatedParts();
  // Whether the package can give the file `part` (see PackageContext::GivesAsset), judged once;
  // warns of a damaged one as it is judged. A picture, medium or embedded file whose first bytes
  // are not those of its format is passed on as it stands; a font so damaged is left out.
  bool JudgeAsset(const PartPtr& asset);
  // The parts of the package, by location: every file of a ZIP package, else those that the
  // content types name.
  std::vector<std::string> PartNames() const;

  nio::FileSystem file_system_;
  std::shared_ptr<Package> package_;
  std::shared_ptr<PackageContext> package_context_;
  std::shared_ptr<PackageStrategy> strategy_;
  StringSet begun_locations_;
  StringSet left_out_locations_;   // Warned of once each.
  StringMap<bool> judged_assets_;  // By location, what JudgeAsset answered.
  // In lower case: the targets of the relationships read, and the parts read.
  StringSet related_locations_;
  // By location: the part that was given the relationships read for it.
  StringMap<PartPtr> relationship_owners_;
  size_t nested_parts_ = 0;
};

}  // namespace brevane::docs::ooxml::importer::processor
