#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/protoutil/generated_files.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "converter/base/command_table.h"
#include "converter/base/context.h"
#include "converter/base/opts.h"
#include "converter/inner_convert.h"
#include "converter/sheet/sheet_convert.h"
#include "converter/slide/slide_convert.h"
#include "converter/word/word_convert.h"

namespace brevane::docs::converter {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Runs one command of a job as the dispatcher does, without the process-wide set-up.
void RunCommand(const CommandTable& table, const std::shared_ptr<Opts>& opts) {
  auto ctx = std::make_shared<DocContext>(opts);
  ErrorOr<DocConverter> converter = BuildCommand(table, opts->cmd_type, false);
  ASSERT_TRUE(converter.ok()) << converter.error->message;
  ErrorRef result = converter->Execute(ctx);
  converter->RemoveAllFilters();
  EXPECT_FALSE(result) << opts->src_path << ": " << result->message;
}

// A host runs jobs of every kind side by side from its first on, so each cache that a job fills
// on first use is filled by several at once: each thread imports a file and exports its model.
TEST(ConcurrentJobsTest, JobsOfEveryKindRunSideBySideFromTheFirst) {
  // As the program does before any thread starts: the time conversions of package entries
  // otherwise rewrite the C library's zone name on every call.
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
  ImportExportGlobalConfig(OutWay::kStreamed);
  // As a host does before it runs jobs on a second thread.
  core::RegisterEveryGeneratedFile();

  const nio::TemporaryDirectory dir = nio::TemporaryDirectory::Create().Take();
  namespace doc = ooxml::importer::doc::testing;
  namespace cells = ooxml::importer::sheet::testing;
  const struct {
    const char* name;
    int32_t docs_type;
    const char* extension;
    const CommandTable& (*commands)();
    Files files;
  } kinds[] = {
      {"document", 0, "docx", word::WordCommands,
       doc::WordImportTest::PackageFiles(
           {.document_xml = doc::DocumentXml(
                "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>One</w:t></w:r></w:p>"
                "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")})},
      {"workbook", 1, "xlsx", sheet::SheetCommands,
       cells::SheetImportTest::PackageFiles(
           {.sheets = {{.name = "One",
                        .content = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                                   "<c r=\"B1\"><f>A1+1</f><v>2</v></c></row></sheetData>"},
                       {.name = "Two"}}})},
      {"deck", 4, "pptx", slide::SlideCommands, ooxml::importer::slide::testing::Deck(3)},
  };
  constexpr int kCopies = 2;
  std::vector<std::thread> threads;
  for (const auto& kind : kinds) {
    for (int copy = 0; copy < kCopies; ++copy) {
      const std::string stem = (dir.path() / (kind.name + std::to_string(copy))).text();
      const std::string source = stem + "." + kind.extension;
      nio::zip::testing::WriteZipPackage(source, kind.files);
      threads.emplace_back([&kind, stem, source] {
        auto import = std::make_shared<Opts>();
        import->docs_type = kind.docs_type;
        import->cmd_type = 1;
        import->out_type = 2;
        import->src_path = source;
        import->dst_path = stem + ".model";
        import->tmp_path = stem + "-tmp";
        import->img_uri_pattern = "https://store/img";
        import->att_uri_pattern = "https://store/att";
        RunCommand(kind.commands(), import);
        auto exported = std::make_shared<Opts>(*import);
        exported->cmd_type = 2;
        exported->src_path = import->dst_path;
        exported->dst_path = stem + ".out." + kind.extension;
        RunCommand(kind.commands(), exported);
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(exported->dst_path, error), 0u) << stem;
      });
    }
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace brevane::docs::converter
