#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter {

// What one export works with; see ExportConfig. Each pointer may be null.
struct PackageStrategy {
  std::shared_ptr<VisitorFactory> visitor_factory = nullptr;
  std::shared_ptr<AssetManager> asset_manager = nullptr;
  std::shared_ptr<Meta> meta = nullptr;
  std::shared_ptr<CollectorTable> collectors = nullptr;
  AllowedFiles allowed_files = {};
};

// Writes a package. It visits the entry parts and, depth first, all that they refer to, each part
// once: XML parts through their visitor, others by copying a file. A target that turns out to be
// missing is left out with its relationships, and the references to it are emptied.
class PackageProcessor {
 public:
  PackageProcessor(nio::FileSystem file_system, core::DocsType docs_type)
      : file_system_(std::move(file_system)), docs_type_(docs_type) {}
  virtual ~PackageProcessor() = default;

  // Puts the parts before the entries added earlier.
  void AddExportEntry(std::span<const PartPtr> parts) {
    entries_.insert(entries_.begin(), parts.begin(), parts.end());
  }

  // Stops at the first failure, which leaves the archive unusable. Call it once. What it left out
  // is told at its end in one warning line of each kind, with how much it was and the first: the
  // pictures without an image file, the files of assets that do not exist, and the references to
  // parts that are not written.
  ErrorRef Process(const PackageStrategy& strategy, const std::shared_ptr<core::Docs>& docs);

 protected:
  // Decides the order in which the targets of one part are visited.
  virtual void ReorderDependedParts(std::vector<PartVisitorProcessInfo>& parts) {}

 private:
  // A part whose targets are being visited. Its tree is written once they are known to exist.
  struct OpenPart {
    PartPtr part;
    VisitedPart visited;
    size_t next_target = 0;
  };

  ErrorRef ProcessParts();
  void ReportLeftOut() const;
  ErrorRef ProcessEntry(const PartPtr& entry);
  ErrorOr<OpenPart> ProcessOnePart(const PartPtr& part, const std::string& src_id);
  ErrorOr<VisitedPart> VisitXmlPart(const PartPtr& part, const std::string& src_id);
  ErrorRef ExportAssetData(const Part& part, const std::string& src_id);
  ErrorRef WriteXmlPart(const OpenPart& open);
  bool Exists(const PartPtr& target) const;

  ErrorRef ProcessPartRelationship(const std::string& location,
                                   const PartRelationships& relationships) const;
  ErrorRef ProcessContentTypes() const;

  nio::FileSystem file_system_;
  core::DocsType docs_type_;
  std::vector<PartPtr> entries_;
  std::shared_ptr<VisitorFactory> visitor_factory_;
  std::shared_ptr<core::Docs> docs_;
  std::shared_ptr<PackageContext> context_;
  // The content type of each part of the package, by location.
  std::map<std::string, std::string> content_types_;
  LeftOut dangling_parts_;  // By the location of the part that referred to them.
  size_t dangling_references_ = 0;
  // The locations of the files left out for want of a file that may be written, which the warnings
  // of files_without_source and the like tell already: a reference to one is not told again.
  StringSet told_files_;
};

// Worksheets come last, after the styles and strings that they refer to by index.
class SpreadsheetProcessor final : public PackageProcessor {
 public:
  using PackageProcessor::PackageProcessor;

 private:
  void ReorderDependedParts(std::vector<PartVisitorProcessInfo>& parts) override;
};

}  // namespace brevane::docs::ooxml::exporter
