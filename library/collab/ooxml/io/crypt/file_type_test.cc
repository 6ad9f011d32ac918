/*
 * Checks how files are told apart by writing small ones to a temporary directory and asking for
 * their type. The fixture makes raw files, ZIP packages and compound files, and hands back the
 * path of each. The tests follow the three ways of telling: streams of a compound file, content
 * types of a package, and first bytes for the rest.
 */
#include "collab/ooxml/io/crypt/file_type.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/zip/testing/zip_package.h"

namespace brevane::docs::ooxml::crypt {
namespace {

class FileTypeTest : public testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = NextPath();
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string Package(const std::vector<std::pair<std::string, std::string>>& files) {
    return nio::zip::testing::WriteZipPackage(NextPath(), files);
  }

  // The content is the same four bytes for each stream, because the type depends on the names
  // alone.
  std::string Compound(const std::vector<std::string>& streams) {
    const std::string path = NextPath();
    compound_storage::Storage storage(path);
    // An EXPECT, as a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(storage.open(true, true));
    for (const std::string& name : streams) {
      compound_storage::Stream stream(&storage, name, true, 0);
      stream.write(reinterpret_cast<const unsigned char*>("data"), 4);
      EXPECT_TRUE(stream.flush());
    }
    // The file must be complete before the caller opens it again by its path.
    EXPECT_TRUE(storage.close());
    return path;
  }

  // Gives "1", "2" and so on in the directory and creates nothing, so a bare call also serves as a
  // path where no file exists.
  std::string NextPath() { return (dir_.path() / std::to_string(++count_)).text(); }

  // gtest makes a new fixture for each test, so each has its own directory and counts from 0
  // again.
  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

// The part it names need not be in the package: the type is searched for as text, and the part is
// not opened.
std::string ContentTypes(std::string_view type) {
  return "<Types><Override PartName=\"/main.xml\" ContentType=\"" + std::string(type) +
         "\"/></Types>";
}

TEST_F(FileTypeTest, TellsCompoundFilesByTheirStreams) {
  EXPECT_EQ(ReadFileType(Compound({"WordDocument"})), kDoc);
  EXPECT_EQ(ReadFileType(Compound({"Workbook"})), kXls);
  EXPECT_EQ(ReadFileType(Compound({"PowerPoint Document"})), kPpt);
  EXPECT_EQ(ReadFileType(Compound({"EncryptionInfo", "EncryptedPackage"})), kEncryptedOOXML);
  // Without "EncryptedPackage" the legacy streams are asked first, so "WordDocument" wins; the
  // next case adds that stream, and the answer turns.
  EXPECT_EQ(ReadFileType(Compound({"EncryptionInfo", "WordDocument"})), kDoc);
  EXPECT_EQ(ReadFileType(Compound({"EncryptionInfo", "EncryptedPackage", "WordDocument"})),
            kEncryptedOOXML);
  EXPECT_EQ(ReadFileType(Compound({"Other"})), kUnknown);
  // Names differ only in case.
  EXPECT_EQ(ReadFileType(Compound({"WORKBOOK"})), kXls);
  EXPECT_TRUE(CheckOOXMLFileIsEncrypt(Compound({"ENCRYPTIONINFO"})));

  EXPECT_TRUE(CheckOOXMLFileIsEncrypt(Compound({"EncryptionInfo"})));
  // This check asks for "EncryptionInfo" alone, so it holds even for streams that ReadFileType
  // calls kDoc.
  EXPECT_TRUE(CheckOOXMLFileIsEncrypt(Compound({"WordDocument", "EncryptionInfo"})));
  EXPECT_FALSE(CheckOOXMLFileIsEncrypt(Compound({"WordDocument"})));
  EXPECT_FALSE(CheckOOXMLFileIsEncrypt(Write("PK\x03\x04 not compound")));
  EXPECT_FALSE(CheckOOXMLFileIsEncrypt(NextPath()));
}

// The package with two types sets 200000 spaces between them, more than three of the 64 KiB pieces
// in which the part is read. It passes only if the search goes on after the spreadsheet type is
// found, as the word type stands first in the table.
TEST_F(FileTypeTest, TellsPackagesByTheirContentTypes) {
  const std::pair<std::string_view, IOFileType> cases[] = {
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml", kDocx},
      {"application/vnd.ms-word.template.macroEnabledTemplate.main+xml", kDocx},
      {"application/vnd.ms-excel.sheet.macroEnabled.main+xml", kXlsx},
      {"application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", kPptx},
      {"application/vnd.openxmlformats-officedocument.drawing+xml", kUnknown},
  };
  for (const auto& [type, expected] : cases) {
    EXPECT_EQ(ReadFileType(Package({{"[Content_Types].xml", ContentTypes(type)}})), expected)
        << type;
  }
  // A sound archive without a content types part stays unknown, whatever its other parts are
  // called.
  EXPECT_EQ(ReadFileType(Package({{"word/document.xml", "<w/>"}})), kUnknown);
  // A word main part named anywhere wins over a spreadsheet named first.
  EXPECT_EQ(ReadFileType(Package(
                {{"[Content_Types].xml",
                  ContentTypes("application/vnd.ms-excel.sheet.macroEnabled.main+xml") +
                      std::string(200000, ' ') +
                      ContentTypes("application/vnd.ms-word.document.macroEnabled.main+xml")}})),
            kDocx);
  // The signature sends this file to the package check, where opening it as an archive fails.
  EXPECT_EQ(ReadFileType(Write("PK\x03\x04 but no archive")), kUnknown);
}

// Several cases sit on a limit. The walk looks at 100 bytes, so 99 spaces leave the "<" at index
// 99, the last one seen, and 100 spaces push it out. "<html>" with a line break has 7 bytes, one
// below the minimum of 8. The 4096 letters move the second MIME header past the part of the file
// that is read.
TEST_F(FileTypeTest, TellsOtherFilesByTheirFirstBytes) {
  // The UTF-16 strings give their length because the literal would otherwise end at its first NUL:
  // 2 bytes of mark and 13 characters of 2 bytes make 28.
  const std::vector<std::pair<std::string, IOFileType>> cases = {
      {"\xFF\xD8\xFF\xE0--JFIF", kJpg},
      {"\xFF\xD8\xFF\xE1--Exif", kUnknown},
      {"\x89PNG\r\n\x1A\n--", kPng},
      {"{\\rtf1\\ansi}", kRtf},
      {"  \r\n<!DOCTYPE html><html><body></body></html>", kHtml},
      {"<p>some text</p><table></table>", kHtml},
      {"\xEF\xBB\xBF<html><body></body></html>", kHtml},
      {"<HTML><BODY>Text</BODY></HTML>", kHtml},
      {std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0<\0/\0h\0t\0m\0l\0>\0", 28), kHtml},
      {std::string("\xFE\xFF\0<\0b\0o\0d\0y\0>\0<\0/\0b\0o\0d\0y\0>", 28), kHtml},
      // A mark of UTF-16 before markup of one byte a character, which the text road reads so.
      {"\xFF\xFE<html><body><p>Hello</p></body></html>", kHtml},
      {"\xFE\xFF  <body><p>Hello</p></body>", kHtml},
      {"\xFF\xFEplain <html>", kUnknown},
      {"\xEF\xBB\xBFplain <html>", kUnknown},
      {"<html>\n", kUnknown},
      {std::string(100, ' ') + "<html></html>", kUnknown},
      {std::string(99, ' ') + "<html></html>", kHtml},
      {"plain text <html>", kUnknown},
      {"MIME-Version: 1.0\nContent-Type: multipart/related; boundary=b\n\n--b\n"
       "Content-Type: text/html\n\n<html></html>",
       kMHtml},
      {"MIME-Version: 1.0\nContent-Type: multipart/related;\n" + std::string(4096, 'x') +
           "Content-Type: text/html\n",
       kUnknown},
      {"", kUnknown},
  };
  for (const auto& [bytes, expected] : cases) {
    // Shows the start of the input on a failure; the cut keeps the case of over 4096 bytes short.
    EXPECT_EQ(ReadFileType(Write(bytes)), expected) << bytes.substr(0, 40);
  }
  // An empty path, a path with no file and a directory all give kUnknown rather than an error.
  EXPECT_EQ(ReadFileType(""), kUnknown);
  EXPECT_EQ(ReadFileType(NextPath()), kUnknown);
  EXPECT_EQ(ReadFileType(dir_.path().text()), kUnknown);
}

}  // namespace
}  // namespace brevane::docs::ooxml::crypt
