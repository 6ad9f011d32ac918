// Comma-, semicolon- or tab-separated values, imported as a workbook of one sheet named "sheet1".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/importer/base/object_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"

namespace brevane::docs::ooxml::importer::csv {

inline constexpr ErrorConst kCsvFileNotExistError{32001, "Csv File Not Exist."};
inline constexpr ErrorConst kCsvFileOpenError{32002, ""};
// The file holds bytes that no text encoding reads: a picture or other binary data.
inline constexpr ErrorConst kCsvNotTextError{32003, "Csv File Not Text."};
// The file is larger than the budget of its bytes: a limit of the workbook, as its sheets' count
// is.
inline constexpr ErrorConst kCsvFileSizeError{14031, "csv file size limited"};

// Reads the file at a path; of the configuration only the slice option is read. The commands, and
// the flushes of a sliced import, reach the listeners between a start and an end event (or a
// failed one).
class CsvImporter final : public ObjectImporter {
 public:
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;
};

// One import: the file's text, decoded from the character set that its byte-order mark names or
// that it reads as (see charset::DetectEncoding), is cut into lines and fields with RFC 4180
// quoting, the separator being the one that the first lines show (a tab, a semicolon where more of
// them hold one than hold a comma that is no decimal comma, or the comma; see docs/program.md for
// the whole rule), and a line ending at CR, LF or CRLF outside quotes; a quote left open at the end
// is warned of, naming its line. The sheet is "000001", at least 200 rows by 26 columns, with a
// cell for every field, empty ones too, but for the blank lines after the last line with text,
// empty or of empty fields (";;"), which make no rows. A field that reads as a plain number becomes
// a number, but one with a dot does only in a file that writes decimal points
// (core::sheet::ReadNumberSpelling reads every field for the marks that wrote it) or, not parted by
// semicolons, whose fields tell neither mark, as elsewhere the dot may part thousands; every cell
// is centred vertically and wraps when it holds a line break. Without slices the result is one
// command: the sheet, then one range mutation of all the cells. With the committer's slices of rows
// it is committed as a worksheet of a workbook is: a command that inserts the sheet, one command
// per slice with its range mutation and rows, a flush after each slice but the last, then a command
// without mutations that closes the sheet, naming the last slice's rows (the first slice's rows of
// a short or empty sheet), and a flush. The sheet's limits are tested while reading, so an
// oversized file stops early and sends nothing (14036 rows, 14037 columns, 14038 cells, 14031
// bytes).
class CsvProcessor {
 public:
  ErrorRef Process(sheet::SpreadsheetCommitter& committer, const std::string& path);
  // The same over the bytes of a file already read, which must be within the budget of bytes.
  ErrorRef ProcessBytes(sheet::SpreadsheetCommitter& committer, std::string bytes);
};

// A field of at least two bytes between double quotes loses them, and each pair of double quotes
// inside becomes one; any other text is returned as it stands.
std::string RemoveQuotes(std::string_view text);

}  // namespace brevane::docs::ooxml::importer::csv
