/*
 * Decides what kind of file an import starts from, and words that kind for messages. The content
 * read from the file comes first, and the extension settles only what the content leaves open. An
 * encrypted package has an extension table of its own, and what no table holds is kUnknown.
 */
#include "converter/impexp/file_type.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bedrock/nio/path/path.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs::converter {
namespace {

using Type = ImportFileType;
using ooxml::crypt::IOFileType;

Type Lookup(const std::unordered_map<std::string_view, Type>& table, std::string_view extension) {
  auto found = table.find(extension);
  return found == table.end() ? Type::kUnknown : found->second;
}

}  // namespace

ImportFileType GetImportFileType(const std::string& path, std::optional<nio::FileSystem>* package) {
  // The tables are built on the first call and never destroyed, so they stay usable while the
  // process exits.
  static const auto* by_content = new std::unordered_map<IOFileType, Type>{
      {IOFileType::kDocx, Type::kDocx},    {IOFileType::kXlsx, Type::kXlsx},
      {IOFileType::kPptx, Type::kPptx},    {IOFileType::kDoc, Type::kLegacy03},
      {IOFileType::kXls, Type::kLegacy03}, {IOFileType::kPpt, Type::kLegacy03},
      {IOFileType::kHtml, Type::kHtml},
  };
  // Encryption hides which kind of package is inside, so the extension has to tell. The old
  // extensions map to the new kinds here: an encrypted "a.doc" is kDocx, while by_extension makes
  // it kLegacy03.
  static const auto* encrypted_by_extension = new std::unordered_map<std::string_view, Type>{
      {"doc", Type::kDocx},  {"docx", Type::kDocx}, {"xls", Type::kXlsx},
      {"xlsx", Type::kXlsx}, {"ppt", Type::kPptx},  {"pptx", Type::kPptx},
  };
  static const auto* by_extension = new std::unordered_map<std::string_view, Type>{
      {"doc", Type::kLegacy03}, {"docx", Type::kDocx},   {"html", Type::kHtml},
      {"htm", Type::kHtml},     {"txt", Type::kTxt},     {"xlsx", Type::kXlsx},
      {"xls", Type::kLegacy03}, {"csv", Type::kCsv},     {"ppt", Type::kLegacy03},
      {"pptx", Type::kPptx},    {"md", Type::kMarkdown}, {"markdown", Type::kMarkdown},
  };
  std::string extension = nio::Path(path).GetExtension().text();
  // The table keys are lower case, so "DOCX" must become "docx" to match. The cast to unsigned
  // char is needed because tolower is undefined for negative values other than EOF.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  IOFileType content = ooxml::crypt::ReadFileType(path, package);
  // A workbook misnamed "a.txt" is still kXlsx, as its content is found here before the extension
  // is looked at.
  if (auto found = by_content->find(content); found != by_content->end()) return found->second;
  if (content == IOFileType::kEncryptedOOXML) return Lookup(*encrypted_by_extension, extension);
  return Lookup(*by_extension, extension);
}

std::string_view DescribeFileType(ImportFileType type) {
  switch (type) {
    case Type::kDocx:
      return "a word document (.docx)";
    case Type::kXlsx:
      return "a spreadsheet (.xlsx)";
    case Type::kPptx:
      return "a presentation (.pptx)";
    case Type::kHtml:
      return "HTML";
    case Type::kTxt:
      return "plain text";
    case Type::kLegacy03:
      return "a legacy Office file (.doc, .xls or .ppt)";
    case Type::kCsv:
      return "CSV";
    case Type::kMarkdown:
      return "Markdown";
    case Type::kUnknown:
      break;
  }
  return "of no known kind";
}

}  // namespace brevane::docs::converter
