// The importer of word-processing packages (.docx). Each part is walked with handlers that feed a
// committer of its own; the committers send the commands to the command listener registered here,
// and this importer sends the start, end and failed events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/importer/processor/ooxml_importer.h"
#include "collab/ooxml/io/importer/processor/package_processor.h"
#include "collab/ooxml/io/importer/processor/package_strategy.h"
#include "collab/ooxml/io/importer/processor/part_processor.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"

namespace brevane::docs::ooxml::importer::doc {

// Every import sends kStart first and then kEnd or kFailed, with the result's error.
class WordprocessingImporter : public OOXMLImporter {
 public:
  using OOXMLImporter::Import;
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;

 protected:
  bool OnValidateImportConfig(ImportConfig& config) override;
  std::shared_ptr<PackageStrategy> CreateStrategy(const ImportConfig& config) override;
  std::shared_ptr<Package> CreatePackageDescriptor() override;
  std::unique_ptr<processor::PackageProcessor> CreatePackageProcessor(
      nio::FileSystem file_system, std::shared_ptr<Package> package) override;

 private:
  ImportConfig config_;
};

// One part, with the committer that its handlers feed: started before the part is read, stopped
// when it has been walked, which sends what it still holds.
class WordprocessingPartStrategy final : public PartStrategy {
 public:
  using PartStrategy::PartStrategy;

  ErrorRef BeforeExecution() override;
  ErrorRef AfterExecution() override;

  std::shared_ptr<committer::DocumentCommitter> committer;
};

// Reads the theme, styles, settings, web settings and numbering before the main document; in a
// sliced import also its comments, notes, headers, footers, fonts and pictures.
class WordprocessingStrategy final : public PackageStrategy {
 public:
  WordprocessingStrategy(std::shared_ptr<CommandListener> command_listener,
                         std::shared_ptr<ImportEventListener> event_listener,
                         const ImportConfig& config);

  PartStrategyList CommonStrategyProvider(const PartPtr& part) override;

 protected:
  std::shared_ptr<XmlnsResolver> CreateXmlnsResolver() override;

 private:
  template <typename Factory>
  PartStrategyList StrategyOf(const PartPtr& part, bool with_fallback);

  committer::CommitterFactory committers_;
};

// Leaves the glossary document and the styles with effects out. A part other than the main document
// that is not well formed keeps what was read of it, and the import goes on.
class WordPackageNormalProcessor : public processor::PackageProcessor {
 public:
  using PackageProcessor::PackageProcessor;

 protected:
  // The threads that commentsExtended describes come ahead of the comments that join them, and the
  // parts that hold stories come in the order of their stories: headers, footers, footnotes,
  // endnotes, comments.
  ErrorRef ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                      const PartPtr& referrer) override;
  void IgnoreCertainParts(std::vector<PartPtr>& parts) override;
  // Before the main document is read, counts the comments of its comments part ahead
  // (CountCommentsAhead).
  std::unique_ptr<processor::PartProcessor> CreatePartProcessor(
      const PartStrategyPtr& strategy) override;
  // Warns of what the parts left out, once for each kind.
  ErrorRef AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) override;

  // The counting of CreatePartProcessor, for a processor of the main document `document`.
  void CountCommentsAhead(const PartPtr& document) const;
};

// In a sliced import, the main document is read ahead for its section properties.
class WordPackageProcessor final : public WordPackageNormalProcessor {
 public:
  using WordPackageNormalProcessor::WordPackageNormalProcessor;

 protected:
  std::unique_ptr<processor::PartProcessor> CreatePartProcessor(
      const PartStrategyPtr& strategy) override;
};

// Reads the whole main document first, and walks each of its w:sectPr elements alone with the
// section table, so that the committer has the properties of every section before the body.
class DocumentProcessor final : public processor::XMLProcessor {
 public:
  using XMLProcessor::XMLProcessor;

 protected:
  ErrorOr<nio::Buffer> PreProcess(const PartContextPtr& context, const PartStrategyPtr& strategy,
                                  const nio::Source& source) override;
};

inline constexpr ErrorConst kDocumentNamespaceError{14018, "read document namespace prefix error!"};

// The declarations of the root element, found without parsing the body; null when there is none.
NamespaceMapPtr ReadDocumentNamespace(const nio::Buffer& buffer);
// The prefix that `namespaces` binds to the WordprocessingML namespace, or "".
std::string FindDocumentNsPrefix(const NamespaceMapPtr& namespaces);
// Each w:sectPr of the text as a fragment of its own, in order: with what it holds, including the
// properties of a tracked change inside it.
std::vector<nio::Buffer> ReadSectPrs(const nio::Buffer& buffer, const std::string& prefix);

}  // namespace brevane::docs::ooxml::importer::doc
