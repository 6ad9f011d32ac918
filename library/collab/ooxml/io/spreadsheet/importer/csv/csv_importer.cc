#include "collab/ooxml/io/spreadsheet/importer/csv/csv_importer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/text_decoder.h"
#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"

namespace brevane::docs::ooxml::importer::csv {
namespace {

using Row = std::vector<std::string>;

constexpr int64_t kReadBlock = 64 << 10;
constexpr char16_t kSheetName[] = u"sheet1";
constexpr size_t kSheetIdLength = 6;
constexpr int64_t kMinRows = 200;
constexpr int64_t kMinCols = 26;

// Cuts UTF-8 text into lines of fields, testing the sheet's limits as each field and line ends.
class Tokenizer {
 public:
  ErrorRef Feed(std::string_view text) {
    for (const char byte : text) {
      if (after_cr_) {
        after_cr_ = false;
        if (byte == '\n') continue;
      }
      switch (byte) {
        case '\t':
        case ',':
          if (!quoted_ && separator_ == 0) separator_ = byte;
          if (!quoted_ && byte == separator_) {
            RETURN_IF_ERROR(EndField());
          } else {
            field_.push_back(byte);
          }
          break;
        case '"':
          if (field_.empty() || field_.front() == '"') quoted_ = !quoted_;
          field_.push_back(byte);
          break;
        case '\r':
        case '\n':
          if (quoted_) {
            field_.push_back(byte);
            break;
          }
          after_cr_ = byte == '\r';
          RETURN_IF_ERROR(EndLine());
          break;
        default:
          field_.push_back(byte);
      }
    }
    return {};
  }

  // An open quote at the end is no error: the field keeps its text as read.
  ErrorRef Finish() {
    if (!field_.empty() || !row_.empty()) RETURN_IF_ERROR(EndLine());
    return {};
  }

  std::vector<Row>& rows() { return rows_; }
  int64_t widest() const { return widest_; }

 private:
  ErrorRef EndField() {
    row_.push_back(RemoveQuotes(field_));
    field_.clear();
    const auto col = static_cast<int64_t>(row_.size()) - 1;
    RETURN_IF_ERROR(sheet::TestRangeLimitError("", 0, col));
    ++cells_;
    return sheet::TestContentCellLimitError("", static_cast<int64_t>(rows_.size()), col, cells_);
  }

  ErrorRef EndLine() {
    RETURN_IF_ERROR(EndField());
    widest_ = std::max(widest_, static_cast<int64_t>(row_.size()));
    rows_.push_back(std::move(row_));
    row_.clear();
    quoted_ = false;
    return sheet::TestRangeLimitError("", static_cast<int64_t>(rows_.size()) - 1, 0);
  }

  char separator_ = 0;
  bool quoted_ = false;
  bool after_cr_ = false;  // A line just ended at a CR, so an LF right after belongs to it.
  std::string field_;
  Row row_;
  std::vector<Row> rows_;
  int64_t widest_ = 0;
  int64_t cells_ = 0;
};

// The whole file, refused past the budget of its bytes before more of it is read.
ErrorOr<std::string> ReadBytes(const std::string& path) {
  ErrorOr<nio::BufferedSource> source = nio::GetLocalFileSystem().OpenBufferedRead(nio::Path(path));
  if (!source.ok()) return kCsvFileOpenError();
  auto bytes = std::make_shared<std::string>();
  std::string block(kReadBlock, '\0');
  ErrorRef failure;
  while (!source->Exhausted().GetOr(true)) {
    ErrorOr<int64_t> read = source->Read(block.data(), kReadBlock);
    if (!read.ok()) {
      failure = std::move(read.error);
      break;
    }
    if (*read <= 0) break;
    if (bytes->size() + static_cast<uint64_t>(*read) > limits::kMaxCsvBytes) {
      failure = MakeError(kCsvFileSizeError.code,
                          Format("{} ({} bytes)", kCsvFileSizeError.message, limits::kMaxCsvBytes));
      break;
    }
    bytes->append(block.data(), static_cast<size_t>(*read));
  }
  static_cast<void>(source->Close());
  if (failure) return failure;
  return MakeOKWithShared(std::move(bytes));
}

std::shared_ptr<core::sheet::SheetImportCommand> BuildCommand(std::vector<Row>& rows,
                                                              int64_t widest) {
  auto command = std::make_shared<core::sheet::SheetImportCommand>();
  const std::string sheet_id = core::uniqueid::GenerateUniqueId(kSheetIdLength);
  const auto row_count = static_cast<int64_t>(rows.size());
  int64_t sheet_rows = std::max(row_count, kMinRows);
  int64_t sheet_cols = std::max(widest, kMinCols);
  if (sheet::TestRangeLimit(sheet_rows - 1, sheet_cols - 1)) {
    sheet_rows = row_count;
    sheet_cols = widest;
  }
  command->mutations().push_back(std::make_shared<core::sheet::InsertSheetMutation>(
      sheet_id, 0, kSheetName, static_cast<int32_t>(sheet_rows), static_cast<int32_t>(sheet_cols),
      model::STSheetType_grid));
  command->sheet_id = sheet_id;
  command->end_row = std::max<int64_t>(row_count - 1, 0);
  command->is_last_chunk = true;
  // A range without cells would be refused: an empty file is an empty sheet.
  if (row_count == 0) return command;

  core::sheet::CellDeltaBuilder cell(std::make_shared<core::sheet::ValueStore>(),
                                     std::make_shared<core::sheet::XfStore>());
  auto positions = std::make_unique<core::sheet::SetRangeMutation::Positions>();
  model::CTCellAlignment centred;
  centred.set_vertical(model::STVerticalAlignmentSml_center);
  model::CTCellAlignment wrapped = centred;
  wrapped.mutable_wrap_text()->set_value(true);
  for (int64_t i = 0; i < row_count; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    for (size_t j = 0; j < row.size(); ++j) {
      const std::string& text = row[j];
      const core::sheet::RecognizeResult number = core::sheet::RecognizeNumericToNum(text, true);
      if (number.recognized && number.value) {
        cell.SetNumberValue(*number.value);
      } else {
        cell.SetStringValue(text);
      }
      cell.SetAlignment(text.find('\n') == std::string::npos ? centred : wrapped);
      core::sheet::CellDeltaAtPosition& at = *positions->Add();
      at.set_row_index(static_cast<int32_t>(i));
      at.set_col_index(static_cast<int32_t>(j));
      at.set_allocated_cell_delta(cell.GenerateCellDelta().release());
    }
    Row().swap(row);
  }
  std::unique_ptr<core::sheet::XfDelta> styles = cell.GenerateXfDelta();
  std::unique_ptr<core::sheet::ValueDelta> values = cell.GenerateValueDelta();
  command->mutations().push_back(std::make_shared<core::sheet::SetRangeMutation>(
      core::sheet::GridRange(sheet_id, core::sheet::Location{0, 0},
                             core::sheet::Location{row_count - 1, widest - 1}),
      std::move(positions), std::move(styles), std::move(values)));
  return command;
}

}  // namespace

std::string RemoveQuotes(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out.push_back(inner[i]);
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

ErrorRef CsvImporter::Import(const std::string& path, const ImportConfig&) {
  const ErrorOr<bool> exists = nio::GetLocalFileSystem().FileExists(nio::Path(path));
  if (!exists.ok() || !*exists) return kCsvFileNotExistError();
  return ImportBetweenEvents([&] { return CsvProcessor().Process(command_listener(), path); });
}

ErrorRef CsvProcessor::Process(const std::shared_ptr<CommandListener>& listener,
                               const std::string& path) {
  ErrorOr<std::string> bytes = ReadBytes(path);
  RETURN_IF_ERROR(bytes);
  return ProcessBytes(listener, std::move(*bytes.val));
}

ErrorRef CsvProcessor::ProcessBytes(const std::shared_ptr<CommandListener>& listener,
                                    std::string bytes) {
  Tokenizer tokenizer;
  {
    const std::string text = charset::DecodeToUtf8(bytes, charset::TextSyntax::kPlain);
    std::string().swap(bytes);
    RETURN_IF_ERROR(tokenizer.Feed(text));
  }
  RETURN_IF_ERROR(tokenizer.Finish());
  auto sender = std::make_shared<SubjectSender>();
  sender->Regist(listener);
  sheet::SpreadsheetCommitter committer(sender);
  committer.Commit(BuildCommand(tokenizer.rows(), tokenizer.widest()));
  return {};
}

}  // namespace brevane::docs::ooxml::importer::csv
