/*
 * Builds .docx packages from short texts, imports them into a new document and gives ways to look
 * into the outcome. PackageFiles turns a Package into ZIP entries, WriteFiles stores them in the
 * fixture's temporary directory, and Import connects an importer to a document wrapper and runs
 * it. The Result carries the document, the error and the event types; SlicedLikeWhole reads all
 * three to check that an import in slices ends in the same document as one done whole.
 */
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"
#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"
#include "collab/ooxml/observe/observers.h"

namespace brevane::docs::ooxml::importer::doc::testing {
namespace {

constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

constexpr std::string_view kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// Stands between the importer and the wrapper: it notes the type of each event and passes the
// event on, so recording does not keep events from the wrapper.
class EventRecorder final : public core::designpattern::Listener<core::ImportEvent> {
 public:
  explicit EventRecorder(std::shared_ptr<core::IoDocumentWrapper> wrapper)
      : wrapper_(std::move(wrapper)) {}
  void Notify(std::shared_ptr<core::ImportEvent> event) override {
    // The type has to be read first, since the next statement moves the event away.
    events.push_back(static_cast<int32_t>(event->type));
    wrapper_->Notify(std::move(event));
  }
  std::vector<int32_t> events;

 private:
  std::shared_ptr<core::IoDocumentWrapper> wrapper_;
};

}  // namespace

std::string DocumentXml(std::string_view body, std::string_view prefix) {
  return fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<{0}:document xmlns:{0}="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
      R"(<{0}:body>{1}</{0}:body></{0}:document>)",
      prefix, body);
}

// The main document and its relationships are made here, so `parts` must not name them again.
// Names, types and targets go into the XML unescaped and must be fit for attribute values.
Files WordImportTest::PackageFiles(const Package& package) {
  std::string rels =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  Files files = {{"[Content_Types].xml", std::string(kContentTypes)},
                 {"_rels/.rels", std::string(kPackageRels)},
                 {"word/document.xml", package.document_xml}};
  int id = 0;
  for (const auto& [name, type, content] : package.parts) {
    // Targets are relative to the folder of the main document, so the name loses all up to its
    // first slash: "word/styles.xml" becomes "styles.xml". A name without a slash stays whole,
    // because npos + 1 is 0. The id is raised before use, hence the first part is rId1.
    rels += fmt::format(R"(<Relationship Id="rId{}" Type="{}" Target="{}"/>)", ++id, type,
                        name.substr(name.find('/') + 1));
    files.emplace_back(name, content);
  }
  rels += "</Relationships>";
  files.emplace_back("word/_rels/document.xml.rels", std::move(rels));
  return files;
}

std::string WordImportTest::Write(const Package& package) {
  return WriteFiles(PackageFiles(package));
}

std::string WordImportTest::WriteFiles(const Files& files) {
  // The counter gives each package of a fixture its own name, 1.docx, 2.docx and so on, so a later
  // write does not replace an earlier file.
  return nio::zip::testing::WriteZipPackage(
      (dir_.path() / (std::to_string(++count_) + ".docx")).text(), files);
}

WordImportTest::Result WordImportTest::Import(const std::string& path, SliceOption option) {
  WordprocessingImporter importer;
  return Import(importer, path, option);
}

WordImportTest::Result WordImportTest::Import(Importer& importer, const std::string& path,
                                              SliceOption option) {
  // The comma expression makes the registration part of initialising a static, so it runs once in
  // the process however many imports follow, and before the first of them.
  static const bool kObserversRegistered = (observe::RegisterTypeObservers(), true);
  (void)kObserversRegistered;
  auto document = std::make_shared<core::doc::Document>();
  auto state = std::make_shared<core::DocState>(
      document, std::make_shared<core::doc::DocumentCommandExecutor>(),
      std::make_shared<core::storage::DummyStorage>());
  state->SetDefaultStyle(core::style::CreateDocDefaultStyle());
  auto wrapper = std::make_shared<core::IoDocumentWrapper>(
      state, std::make_shared<core::doc::importerapplier::DocumentApplierFactory>());
  wrapper->SetImportMode(option.mode);
  wrapper->InitDocument();
  auto events = std::make_shared<EventRecorder>(wrapper);

  // Commands go straight to the wrapper, while import events reach it through the recorder.
  // Registering the wrapper for events as well would let it hear each one twice.
  importer.Regist(std::shared_ptr<CommandListener>(wrapper));
  importer.Regist(std::shared_ptr<ImportEventListener>(events));
  ImportConfig config;
  config.slice_option = option;
  ErrorRef error = importer.Import(path, config);
  // The document is returned even when the import failed, so callers have to look at the error
  // before they rely on its content.
  return {document, std::move(error), events->events};
}

std::string Describe(const core::doc::Document& document) {
  std::string text;
  // Each UTF-16 unit is written in hex, so control characters and story marks show up in a
  // comparison too: "A" followed by U+001E gives "41 1e ".
  for (const char16_t unit : document.FullText()) text += fmt::format("{:x} ", int(unit));
  // The key stands before each entry, so equal properties at different positions still give
  // different texts. The letters r, s and p keep the three kinds apart.
  for (const auto& [key, run] : document.runs())
    text += fmt::format("r{}{} ", key, run.ShortDebugString());
  for (const auto& [key, section] : document.sections()) {
    text += fmt::format("s{}{} ", key, section.ShortDebugString());
  }
  for (const auto& [key, paragraph] : document.paragraphs()) {
    text += fmt::format("p{}{} ", key, paragraph.ShortDebugString());
  }
  return text;
}

::testing::AssertionResult SlicedLikeWhole(const WordImportTest::Result& whole,
                                           const WordImportTest::Result& sliced) {
  for (const WordImportTest::Result* result : {&whole, &sliced}) {
    if (!result->error.ok()) return ::testing::AssertionFailure() << result->error->ToString();
  }
  constexpr int32_t kSlice = 3;
  constexpr int32_t kFinished = 4;
  // One slice would not show that the import was divided at all, so at least two are asked for.
  // This check also ensures that events is not empty when back() is called below.
  if (std::count(sliced.events.begin(), sliced.events.end(), kSlice) < 2) {
    return ::testing::AssertionFailure() << "fewer than two slices";
  }
  if (sliced.events.back() != kFinished) return ::testing::AssertionFailure() << "no end";
  if (Describe(*sliced.document) != Describe(*whole.document)) {
    return ::testing::AssertionFailure() << "the documents differ";
  }
  return ::testing::AssertionSuccess();
}

std::u16string MainText(const core::doc::Document& document) {
  const int64_t end = document.FindStoryEndPos(model::STStoryType_mainDocument);
  std::u16string text = document.SubText(0, end);
  // Only one trailing U+001E is removed; a text that ends otherwise is returned unchanged.
  if (!text.empty() && text.back() == u'\u001E') text.pop_back();
  return text;
}

}  // namespace brevane::docs::ooxml::importer::doc::testing

namespace brevane::docs::ooxml::importer::doc::testing {

std::vector<model::CTRPrWml> RunProperties(const core::doc::Document& document, int64_t start,
                                           int64_t end) {
  std::vector<model::CTRPrWml> properties;
  // The result has one entry for each position, end - start in all, and a position for which no
  // run is found gets empty properties. Index i therefore belongs to position start + i.
  for (int64_t position = start; position < end; ++position) {
    const auto run = document.runs().FindUpper(position);
    properties.push_back(run ? run.value() : model::CTRPrWml());
  }
  return properties;
}

std::vector<std::string> DocxFilesIn(const std::string& folder, size_t every_nth) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".docx") files.push_back(entry.path().string());
  }
  // The directory iterator gives no fixed order, so without sorting the choice below could differ
  // between machines.
  std::sort(files.begin(), files.end());
  std::vector<std::string> chosen;
  // With five files and every_nth 2, files 0, 2 and 4 are chosen. every_nth must be at least 1 for
  // the loop to advance.
  for (size_t i = 0; i < files.size(); i += every_nth) chosen.push_back(files[i]);
  return chosen;
}

}  // namespace brevane::docs::ooxml::importer::doc::testing
