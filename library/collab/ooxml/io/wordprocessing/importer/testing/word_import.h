// Fixtures for the tests of the word import: packages written from a few texts, and imports of
// them into a document through the whole road.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/base/importer.h"

namespace brevane::docs::ooxml::importer::doc::testing {

using Files = std::vector<std::pair<std::string, std::string>>;

// The main document part with `body` inside w:body, declaring `prefix` for the word namespace
// and "rel" for relationships.
std::string DocumentXml(std::string_view body, std::string_view prefix = "w");

// A package of the main document and `parts`, each with its relationship type; the relationships
// of the main document name them rId1, rId2, ...
struct Package {
  std::string document_xml;
  // Name in the package, relationship type, content.
  std::vector<std::tuple<std::string, std::string, std::string>> parts;
};

class WordImportTest {
 public:
  // The ZIP entries of the package, in the order in which Write writes them.
  static Files PackageFiles(const Package& package);
  // Writes the package and returns its path.
  std::string Write(const Package& package);
  std::string WriteFiles(const Files& files);

  struct Result {
    std::shared_ptr<core::doc::Document> document;
    ErrorRef error;
    std::vector<int32_t> events;  // The types of the import events, in order.
  };
  // Imports the package at `path` as the converter does, with the type observers registered.
  Result Import(const std::string& path, SliceOption option = {});
  Result Import(const Package& package, SliceOption option = {}) {
    return Import(Write(package), option);
  }
  // Imports the file at `path` with `importer`, which may be of any kind that feeds a word
  // document.
  static Result Import(Importer& importer, const std::string& path, SliceOption option = {});

 private:
  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

// The text of the main story, without its story break.
std::u16string MainText(const core::doc::Document& document);
// The text, runs, sections and paragraphs of a document as one text, to compare two imports.
std::string Describe(const core::doc::Document& document);
// Success when both imports succeeded, `sliced` came in several slices and ended, and it gave the
// document of `whole`.
::testing::AssertionResult SlicedLikeWhole(const WordImportTest::Result& whole,
                                           const WordImportTest::Result& sliced);

}  // namespace brevane::docs::ooxml::importer::doc::testing

namespace brevane::docs::ooxml::importer::doc::testing {

// The .docx files of `folder` in name order, every `every_nth` of them from the first.
std::vector<std::string> DocxFilesIn(const std::string& folder, size_t every_nth = 1);

// The run properties of each character of [start, end).
std::vector<model::CTRPrWml> RunProperties(const core::doc::Document& document, int64_t start,
                                           int64_t end);

}  // namespace brevane::docs::ooxml::importer::doc::testing
