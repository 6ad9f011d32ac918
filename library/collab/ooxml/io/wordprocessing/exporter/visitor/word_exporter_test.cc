#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/wordprocessing/exporter/testing/doc_builder.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using testing::DocBuilder;

class WordExporterTest : public ::testing::Test {
 protected:
  std::string Export(const std::shared_ptr<core::doc::Document>& document) {
    const std::string path = directory_.path().text() + "/out.docx";
    WordProcessingExporter exporter;
    const ErrorRef error = exporter.Export(document, path, {});
    EXPECT_TRUE(error.ok()) << error;
    return path;
  }

  // What python-docx prints for `script`, which finds the document as `d`.
  static std::string Read(const std::string& path, std::string_view script) {
    const std::string command =
        Format("/usr/bin/python3 -c 'import docx,sys; d=docx.Document(sys.argv[1])\n{}' '{}'",
               script, path);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(WordExporterTest, ParagraphsAndRunsBecomeAPackage) {
  DocBuilder builder;
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  builder.Run(u"Hello ");
  builder.Run(u"bold", bold);
  builder.Run(u" world");
  builder.EndParagraph();
  builder.Paragraph(u"Second paragraph");
  const std::string path = Export(builder.Build());
  EXPECT_EQ(Read(path, "for p in d.paragraphs: print(p.text, [r.bold for r in p.runs])"),
            "Hello bold world [None, True, None]\nSecond paragraph [None]\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
