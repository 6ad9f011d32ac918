// Strangers' packages: no part of a word document may crash or hang its import, nor the export of
// what the import made of it.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/package/relationship_types.h"

namespace {

namespace ooxml = brevane::docs::ooxml;
namespace word_testing = ooxml::importer::doc::testing;

// The parts besides the main document that the input may stand for: name and relationship type.
struct PartKind {
  std::string_view name;
  std::string_view type;
};
constexpr PartKind kParts[] = {
    {"word/styles.xml", ooxml::reltype::kStyles},
    {"word/numbering.xml", ooxml::reltype::kNumbering},
    {"word/settings.xml", ooxml::reltype::kSettings},
    {"word/comments.xml", ooxml::reltype::kComments},
    {"word/footnotes.xml", ooxml::reltype::kFootnotes},
    {"word/endnotes.xml", ooxml::reltype::kEndnotes},
    {"word/header1.xml", ooxml::reltype::kHeader},
    {"word/fontTable.xml", ooxml::reltype::kFontTable},
};

// A main document that refers to every kind of part that the input can be.
constexpr std::string_view kBody =
    "<w:p><w:r><w:t>text</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
    "<w:r><w:endnoteReference w:id=\"1\"/></w:r><w:commentRangeStart w:id=\"0\"/>"
    "<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
    "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>"
    "<w:sectPr><w:headerReference w:type=\"default\" rel:id=\"rId1\"/></w:sectPr>";

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const google::protobuf::LogSilencer silencer;
  // The first byte picks the part, the rest is its XML; past the table it is the main document.
  const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  word_testing::Package package{.document_xml = word_testing::DocumentXml(kBody, "w")};
  const size_t kind = data[0];
  if (kind < std::size(kParts)) {
    package.parts.emplace_back(std::string(kParts[kind].name), std::string(kParts[kind].type), xml);
  } else {
    package.document_xml = xml;
  }
  word_testing::WordImportTest fixture;
  const word_testing::WordImportTest::Result imported = fixture.Import(package);
  if (!imported.document) return 0;
  const auto directory = brevane::docs::nio::TemporaryDirectory::Create();
  if (!directory.ok()) return 0;
  ooxml::exporter::doc::WordProcessingExporter exporter;
  std::ignore = exporter.Export(imported.document, directory->path().text() + "/out.docx", {});
  return 0;
}
