/*
 * Checks conversion, registry lookup and streamed import by their error codes, messages and
 * written files. The conversion test encrypts a file and sends it through ConvertToOOXML, first
 * with a kind that does not exist and then with the three real ones. The registry test asks
 * Formats() directly, without a file. The streaming test writes its own packages and follows the
 * chain of causes in the answered error down to its root.
 */
#include "converter/impexp/impexp.h"

#include <gtest/gtest.h>

#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/crypt/agile_encryptor.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "converter/impexp/sheet_importer_state.h"

namespace brevane::docs::converter {
namespace {

// The order matters here: a refusal that came after decryption would leave plain content at the
// target for a job that failed.
TEST(ImpexpTest, ConvertToOOXMLRefusesAnUnknownKindBeforeItDecrypts) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string plain = (directory.path() / "plain").text();
  const std::string encrypted = (directory.path() / "in.docx").text();
  const std::string target = (directory.path() / "out.docx").text();
  ASSERT_TRUE(nio::WriteFileAtomically(nio::Path(plain), "package").ok());
  ASSERT_FALSE(ooxml::crypt::EncryptPackageFile(plain, "secret", encrypted));

  ooxml::importer::ImportConfig config;
  config.password = "secret";
  // OpenType has a fixed underlying type, so 3 is a valid value of it although no enumerator has
  // it.
  ErrorRef refused = ConvertToOOXML(encrypted, target, static_cast<OpenType>(3), config);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, 14020);
  EXPECT_EQ(refused->message, "Not Supported type");
  EXPECT_FALSE(nio::ReadFile(nio::Path(target)).ok());

  // The content is the bare word "package", not a ZIP file, so this also pins that decryption
  // hands back the bytes as they were, whatever the kind.
  for (const OpenType kind : {OpenType::kDoc, OpenType::kSheet, OpenType::kSlide}) {
    EXPECT_EQ(ConvertToOOXML(encrypted, target, kind, config).code(), 0);
    EXPECT_EQ(*nio::ReadFile(nio::Path(target)), "package");
  }
}

// A kind that reads no file at all is unknown; a type of file that a kind does not read is not
// supported; the exporters have their own code.
TEST(ImpexpTest, TheRegistryRefusesAnUnknownKindAndATypeThatTheKindDoesNotRead) {
  // 2 is a presentation in OpenType but not in DocsType, so a value cast across without mapping
  // ends in this error.
  const auto unknown = static_cast<core::DocsType>(2);
  const auto importer = Formats().BuildImporter(unknown, ImportFileType::kDocx);
  EXPECT_EQ(importer.code(), 14001);
  EXPECT_EQ(importer.error->message, "unknown type: 2");
  const auto unread = Formats().BuildImporter(core::DocsType::kWord, ImportFileType::kXlsx);
  EXPECT_EQ(unread.code(), 14020);
  EXPECT_EQ(unread.error->message, "Not Supported File Type");
  EXPECT_TRUE(Formats().BuildImporter(core::DocsType::kSheet, ImportFileType::kXlsx).ok());
  EXPECT_EQ(Formats().BuildExporter(unknown).error->message, "unknown type: 2");
}

// A streamed import answers its failure whole: the words name the source, and the causes beneath
// them still hold the innermost one, here a sheet's limit, or a package's missing main part.
TEST(ImpexpTest, AStreamedImportAnswersItsFailureWithItsCausesAndTheSource) {
  namespace sheet = ooxml::importer::sheet;
  sheet::testing::SheetImportTest packages;
  // BXY is column 2 * 676 + 24 * 26 + 25 = 2001, counted from 1; this single cell is enough to
  // reach the column limit.
  const std::string wide = packages.Write(
      {.sheets = {
           {"Wide", "", R"(<sheetData><row r="1"><c r="BXY1"><v>1</v></c></row></sheetData>)"}}});
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string archive = (directory.path() / "archive.xlsx").text();
  ASSERT_FALSE(
      nio::zip::testing::WriteZipPackage(archive, {{"readme.txt", "no office file"}}).empty());
  const struct {
    std::string path;
    int32_t root;
  } cases[] = {{wide, sheet::kColumnLimitCode},
               {archive, ooxml::importer::kNotOfficeFileError.code}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ooxml::importer::ImportConfig config;
    config.file_type = ImportFileType::kXlsx;
    config.temp_dir = directory.path().text();
    // Each case needs a state of its own: a state's first failure wins, so a shared one could
    // answer the second case with the first one's error.
    ErrorOr<ImportExportContext> imported = OpenWithOOXMLChunk(
        c.path, std::make_shared<SheetImporterState>(), OpenType::kSheet, config);
    ASSERT_FALSE(imported.ok());
    EXPECT_NE(imported.error->message.find(c.path), std::string::npos) << imported.error;
    // The raw pointer only borrows from the chain that `imported` owns, so it must not outlive it.
    const Error* root = imported.error.get();
    while (root->cause != nullptr) root = root->cause.get();
    EXPECT_EQ(root->code, c.root) << imported.error;
  }
}

}  // namespace
}  // namespace brevane::docs::converter
