/*
 * Checks that a file's kind is taken from its content before its name, and that an archive opened
 * on the way reaches the caller. Both tests work on real files in a temporary directory: a Python
 * script, written there first, builds the word packages, so it must run before the files are
 * checked. The other sources are plain strings written to disk.
 */
#include "converter/impexp/file_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "converter/base/file.h"

namespace brevane::docs::converter {
namespace {

// The archive's path comes from the first argument, so one script can write the same word package
// under different names.
constexpr const char* kMakeWordPackage =
    "import sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
    "z.writestr('[Content_Types].xml', '<Types xmlns=\"http://schemas.openxmlformats.org/package/"
    "2006/content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
    "z.writestr('word/document.xml', '<w:document/>')\n"
    "z.close()\n";

TEST(FileTypeTest, ContentFirstThenTheExtension) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  auto path = [&](std::string_view name) { return (directory.path() / name).text(); };
  std::string script = path("make.py");
  ASSERT_TRUE(WriteJsonToFile(script, kMakeWordPackage));
  for (const char* name : {"report.DOCX", "report.xlsx"}) {
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " '" + path(name) + "'").c_str()), 0);
  }
  const std::string html = "<!DOCTYPE html><html><body>x</body></html>";
  const std::string rtf = "{\\rtf1\\ansi x}";
  struct Case {
    std::string name;
    std::string content;  // Empty: the file is missing, or already made above.
    ImportFileType type;
  };
  // The word package named report.xlsx comes out as kDocx, so content beats the name. The same RTF
  // text is kLegacy03 as letter.doc but kUnknown as letter.rtf, so there the extension decides.
  const Case cases[] = {
      {"report.DOCX", "", ImportFileType::kDocx},
      {"report.xlsx", "", ImportFileType::kDocx},
      {"missing.docx", "", ImportFileType::kDocx},
      {"a.tar.docx", "", ImportFileType::kDocx},
      {".docx", "", ImportFileType::kUnknown},
      {"noextension", "", ImportFileType::kUnknown},
      {"page.txt", html, ImportFileType::kHtml},
      {"page.html", "plain text", ImportFileType::kHtml},
      {"notes.txt", "plain text", ImportFileType::kTxt},
      {"table.csv", "a,b", ImportFileType::kCsv},
      {"readme.md", "# title", ImportFileType::kMarkdown},
      {"NOTES.MARKDOWN", "*text*", ImportFileType::kMarkdown},
      {"page", "<HTML><BODY>x</BODY></HTML>", ImportFileType::kHtml},
      {"letter.doc", rtf, ImportFileType::kLegacy03},
      {"letter.rtf", rtf, ImportFileType::kUnknown},
  };
  for (const Case& c : cases) {
    // Writing the empty content would overwrite the two packages and create the files that have to
    // be missing.
    if (!c.content.empty()) ASSERT_TRUE(WriteJsonToFile(path(c.name), c.content));
    EXPECT_EQ(GetImportFileType(path(c.name)), c.type) << c.name;
  }
  // Kept out of the table because path() would put the directory in front of the empty name.
  EXPECT_EQ(GetImportFileType(""), ImportFileType::kUnknown);
}

// The archive that the check opened is handed on, and only an archive is.
TEST(FileTypeTest, HandsOnThePackageItOpened) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  auto path = [&](std::string_view name) { return (directory.path() / name).text(); };
  ASSERT_TRUE(WriteJsonToFile(path("make.py"), kMakeWordPackage));
  ASSERT_EQ(std::system(("/usr/bin/python3 " + path("make.py") + " " + path("a.docx")).c_str()), 0);
  ASSERT_TRUE(WriteJsonToFile(path("b.docx"), "plain text"));

  std::optional<nio::FileSystem> package;
  EXPECT_EQ(GetImportFileType(path("a.docx"), &package), ImportFileType::kDocx);
  // Stops the test here, since the next line dereferences the optional.
  ASSERT_TRUE(package.has_value());
  EXPECT_TRUE(package->FileExists(nio::Path("word/document.xml")).GetOr(false));

  std::optional<nio::FileSystem> none;
  // The type equals that of the real package, so only the empty optional shows that the name
  // decided.
  EXPECT_EQ(GetImportFileType(path("b.docx"), &none), ImportFileType::kDocx);
  EXPECT_FALSE(none.has_value());
}

}  // namespace
}  // namespace brevane::docs::converter
