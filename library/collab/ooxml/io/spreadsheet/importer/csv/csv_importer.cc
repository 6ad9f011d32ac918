#include "collab/ooxml/io/spreadsheet/importer/csv/csv_importer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/recognizer/number_spelling.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"

namespace brevane::docs::ooxml::importer::csv {
namespace {

constexpr int64_t kReadBlock = 64 << 10;
constexpr char16_t kSheetName[] = u"sheet1";
constexpr int64_t kMinRows = 200;
constexpr int64_t kMinCols = 26;
// The lines whose separators choose the separator of the file.
constexpr size_t kSeparatorSampleLines = 16;
// The first id that an import of a workbook hands out, so that every import of one file gives its
// sheet the same id.
constexpr char kSheetId[] = "000001";
constexpr Logger kLog{"CsvImporter"};

// Writes a quoted field's text without its quotes into `out`, as RemoveQuotes does.
void AppendUnquoted(std::string_view text, std::string& out) {
  const std::string_view inner = text.substr(1, text.size() - 2);
  out.reserve(out.size() + inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out.push_back(inner[i]);
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
}

bool IsQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The cells of the sheet as they are read: each field becomes a cell delta, so no line of fields is
// kept. The rows are cut into slices of a fixed count, each becoming one range mutation over value
// and style stores of its own; a sheet read whole is one slice. There are two styles only, centred
// and centred with wrapping, each interned in a slice when it first uses it. A plain number with a
// dot is a number only where the file writes decimal points: some field of it can only have been
// written with a decimal point and none only with a decimal comma, or, in a file not parted by
// semicolons, none tells either and no number beside words shows a decimal comma. Until the last
// field has told, such a cell waits for its value.
class CellSink {
 public:
  // `semicolons`: the file is parted by semicolons, as the offices of decimal commas part theirs,
  // so that a dot that no field tells may part thousands.
  CellSink(int64_t slice_rows, bool semicolons)
      : slice_rows_(std::max<int64_t>(slice_rows, 1)), semicolons_(semicolons) {}

  // Rows come in order, from row 0.
  void Add(int64_t row, int64_t col, const std::string& text) {
    if (slices_.empty() || row - slices_.back().first_row >= slice_rows_) {
      slices_.emplace_back(row - row % slice_rows_);
    }
    Slice& slice = slices_.back();
    core::sheet::CellDeltaAtPosition& at = *slice.positions->Add();
    at.set_row_index(static_cast<int32_t>(row));
    at.set_col_index(static_cast<int32_t>(col));
    core::sheet::CellDelta& delta = *at.mutable_cell_delta();
    delta.mutable_xf_id()->set_value(slice.XfId(text.find('\n') != std::string::npos));
    // An empty field is a blank cell, as the sheet holds one: it keeps the style alone.
    if (text.empty()) return;
    const core::sheet::NumberSpelling number = core::sheet::ReadNumberSpelling(text, true);
    // Marks that fit either decimal mark tell nothing of the file's.
    if (number.marks != core::sheet::DecimalMarks::kEither) {
      marks_ |= static_cast<unsigned>(number.marks);
    }
    marks_beside_words_ |= static_cast<unsigned>(number.marks_beside_words);
    if (number.value && text.find('.') != std::string::npos) {
      slice.dotted.push_back({slice.positions->size() - 1, *number.value, text});
    } else if (number.value) {
      SetNumber(slice, delta, *number.value);
    } else {
      SetString(slice, delta, text);
    }
  }

  // The range mutation of each slice, in row order, over its rows of the `rows` read and the
  // first `cols` columns; the rows that a slice spans follow from `slice_rows`.
  std::vector<std::shared_ptr<core::sheet::SetRangeMutation>> Finish(const std::string& sheet_id,
                                                                     int64_t rows, int64_t cols) {
    std::vector<std::shared_ptr<core::sheet::SetRangeMutation>> ranges;
    ranges.reserve(slices_.size());
    // Where no field tells alone, the numbers beside words tell; but as their only mark may part
    // the numbers of a version or a list, a point there never makes a file of points that would
    // not be one anyway, while a comma keeps the dots as text, which loses nothing.
    const bool comma_beside_words =
        (marks_beside_words_ & static_cast<unsigned>(core::sheet::DecimalMarks::kComma)) != 0;
    const bool points = marks_ == static_cast<unsigned>(core::sheet::DecimalMarks::kPoint) ||
                        (marks_ == 0 && !comma_beside_words && !semicolons_);
    for (Slice& slice : slices_) {
      for (const Dotted& cell : slice.dotted) {
        core::sheet::CellDelta& delta =
            *slice.positions->Mutable(cell.position)->mutable_cell_delta();
        points ? SetNumber(slice, delta, cell.value) : SetString(slice, delta, cell.text);
      }
      core::sheet::CellDeltaBuilder stores(slice.values, slice.styles);
      const int64_t last_row = std::min(slice.first_row + slice_rows_, rows) - 1;
      ranges.push_back(std::make_shared<core::sheet::SetRangeMutation>(
          core::sheet::GridRange(sheet_id, core::sheet::Location{slice.first_row, 0},
                                 core::sheet::Location{last_row, cols - 1}),
          std::move(slice.positions), stores.GenerateXfDelta(), stores.GenerateValueDelta()));
    }
    slices_.clear();
    return ranges;
  }

 private:
  // A cell that waits for the file's decimal mark: where it stands in its slice, and its text read
  // as a number.
  struct Dotted {
    int position;
    double value;
    std::string text;
  };

  struct Slice {
    explicit Slice(int64_t first)
        : first_row(first),
          values(std::make_shared<core::sheet::ValueStore>()),
          styles(std::make_shared<core::sheet::XfStore>()),
          positions(std::make_unique<core::sheet::SetRangeMutation::Positions>()) {}

    int32_t XfId(bool wraps) {
      std::optional<int32_t>& id = wraps ? wrapped : centred;
      if (!id) {
        model::CTXf xf;
        model::CTCellAlignment& alignment = *xf.mutable_alignment();
        alignment.set_vertical(model::STVerticalAlignmentSml_center);
        if (wraps) alignment.mutable_wrap_text()->set_value(true);
        id = styles->SetXf(xf);
      }
      return *id;
    }

    int64_t first_row;
    std::shared_ptr<core::sheet::ValueStore> values;
    std::shared_ptr<core::sheet::XfStore> styles;
    std::unique_ptr<core::sheet::SetRangeMutation::Positions> positions;
    std::optional<int32_t> centred;
    std::optional<int32_t> wrapped;
    std::vector<Dotted> dotted;  // Its cells of plain numbers with a dot, in order.
  };

  static void SetNumber(Slice& slice, core::sheet::CellDelta& delta, double number) {
    delta.set_type(model::STCellType_number);
    delta.mutable_value_id()->set_value(slice.values->numbers.Add(number));
  }

  static void SetString(Slice& slice, core::sheet::CellDelta& delta, const std::string& text) {
    delta.set_type(model::STCellType_string);
    delta.mutable_value_id()->set_value(slice.values->SetString(text));
  }

  int64_t slice_rows_;
  bool semicolons_;
  unsigned marks_ = 0;               // The decimal marks that fields have shown alone.
  unsigned marks_beside_words_ = 0;  // Those that numbers beside words have shown.
  std::vector<Slice> slices_;
};

// The separators that a line of the first ones holds outside quotes.
struct LineSeparators {
  int64_t tabs = 0;
  int64_t commas = 0;
  int64_t text_commas = 0;  // Commas that do not stand between two digits, as "2,5" has one.
  int64_t semicolons = 0;
  bool blank = true;  // Nothing stands on the line: it does not count.
};

// The separator of a file, chosen from its first lines, outside quotes, where a comma between two
// digits may be a decimal comma rather than a separator:
// - a tab, when more lines hold one than hold other commas or semicolons, or when one comes before
//   every other comma and as many lines hold one as hold such a comma, and as hold a semicolon
//   (and then as many tabs as semicolons stand on them), as a file parted by tabs whose first
//   field is "Preis, EUR" does;
// - the semicolon, when more lines hold one than hold other commas, or as many while it parts
//   each line into the same number of fields and the comma does not; the lines need not hold
//   equal numbers, as exports drop trailing empty fields. That is the form of the spreadsheet
//   programs of most of Europe, "1;2,5;x";
// - the comma, unless every comma is a decimal one, no line holds two and some hold none, as in a
//   column of decimal numbers, which only a tab then parts;
// - nothing, when the lines hold no separator at all: the first tab or comma outside quotes in the
//   rest of the file decides.
std::optional<char> ChooseSeparator(std::string_view text) {
  std::vector<LineSeparators> lines(1);
  char first = 0;  // The first tab or comma other than a decimal one.
  // A quote opens or closes a field only where the tokenizer's does: at a field's start, or in a
  // field that began with one. Any separator may end a field here.
  bool quoted = false;
  bool at_start = true;
  bool starts_quoted = false;
  for (size_t i = 0; i < text.size() && lines.size() <= kSeparatorSampleLines; ++i) {
    const char byte = text[i];
    if (byte == '"' && (at_start || starts_quoted)) {
      quoted = !quoted;
      starts_quoted = true;
    }
    at_start = false;
    const bool line_end = !quoted && (byte == '\r' || byte == '\n');
    if (!line_end) lines.back().blank = false;
    if (quoted || byte == '"') continue;
    LineSeparators& line = lines.back();
    at_start = byte == '\t' || byte == ',' || byte == ';' || byte == '\r' || byte == '\n';
    if (at_start) starts_quoted = false;
    switch (byte) {
      case '\t':
        ++line.tabs;
        if (first == 0) first = byte;
        break;
      case ',': {
        ++line.commas;
        const bool decimal =
            i > 0 && IsAsciiDigit(text[i - 1]) && i + 1 < text.size() && IsAsciiDigit(text[i + 1]);
        if (decimal) break;
        ++line.text_commas;
        if (first == 0) first = byte;
        break;
      }
      case ';':
        ++line.semicolons;
        break;
      case '\r':
      case '\n':
        if (!line.blank) lines.emplace_back();
        break;
      default:
        break;
    }
  }
  if (lines.back().blank) lines.pop_back();
  const auto holding = [&](int64_t LineSeparators::* count) {
    return std::ranges::count_if(lines,
                                 [&](const LineSeparators& line) { return line.*count > 0; });
  };
  const auto even = [&](int64_t LineSeparators::* count) {
    return std::ranges::all_of(lines, [&](const LineSeparators& line) {
      return line.*count > 0 && line.*count == lines[0].*count;
    });
  };
  const auto semicolon_lines = holding(&LineSeparators::semicolons);
  const auto comma_lines = holding(&LineSeparators::text_commas);
  const auto tab_lines = holding(&LineSeparators::tabs);
  const auto total = [&](int64_t LineSeparators::* count) {
    int64_t sum = 0;
    for (const LineSeparators& line : lines) sum += line.*count;
    return sum;
  };
  // A tab before every other comma parts the fields only where the lines bear it out, so that a
  // stray tab in a field of a file parted by semicolons ("Müller<TAB>GmbH;Köln") decides nothing.
  const bool tabs_borne_out =
      tab_lines >= comma_lines &&
      (tab_lines > semicolon_lines ||
       (tab_lines == semicolon_lines &&
        total(&LineSeparators::tabs) >= total(&LineSeparators::semicolons)));
  if ((first == '\t' && tabs_borne_out) ||
      (tab_lines > comma_lines && tab_lines > semicolon_lines)) {
    return '\t';
  }
  if (semicolon_lines > comma_lines) return ';';
  if (semicolon_lines > 0 && semicolon_lines == comma_lines && even(&LineSeparators::semicolons) &&
      !even(&LineSeparators::commas)) {
    return ';';
  }
  if (comma_lines > 0) return ',';
  if (holding(&LineSeparators::commas) == 0) return std::nullopt;
  const bool decimal_column =
      std::ranges::all_of(lines, [](const LineSeparators& line) { return line.commas <= 1; }) &&
      !even(&LineSeparators::commas);
  return decimal_column ? '\t' : ',';
}

// The line, counted from 1, that the byte at `at` stands on; a line ends at CR, LF or CRLF.
int64_t LineAt(std::string_view text, size_t at) {
  int64_t line = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

// Cuts UTF-8 text into lines of fields and hands each field to the cells while the sheet they make
// keeps within the limits. The separator is the one given, or without one the first tab or comma
// outside quotes. Blank lines are held back until a field with text follows them, so that those at
// the end of the file make no cells.
class Tokenizer {
 public:
  Tokenizer(CellSink& cells, std::optional<char> separator)
      : cells_(cells), separator_(separator.value_or(0)) {}

  ErrorRef Feed(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
      const char byte = text[at];
      if (after_cr_) {
        after_cr_ = false;
        if (byte == '\n') continue;
      }
      switch (byte) {
        case '\t':
        case ',':
        case ';':
          if (!quoted_ && separator_ == 0 && byte != ';') separator_ = byte;
          if (!quoted_ && byte == separator_) {
            RETURN_IF_ERROR(EndField());
          } else {
            field_.push_back(byte);
          }
          break;
        case '"':
          if (field_.empty()) quote_at_ = fed_ + at;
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
    fed_ += text.size();
    return {};
  }

  // An open quote at the end is no error: the field keeps its text as read.
  ErrorRef Finish() {
    if (quoted_) unclosed_quote_ = quote_at_;
    if (!field_.empty() || col_ != 0) RETURN_IF_ERROR(EndLine());
    return {};
  }

  // Where in the text fed the quote stands that opened a field and was never closed, once
  // Finish has run; nothing when every quoted field was closed.
  std::optional<size_t> unclosed_quote() const { return unclosed_quote_; }

  // The lines up to the last that holds a field with text, and the most fields that one of them
  // holds: the blank lines after it, whether empty or of empty fields (";;"), are no rows.
  int64_t rows() const { return kept_rows_; }
  int64_t widest() const { return widest_; }

 private:
  // The blank lines after the last line with text, as runs of lines of the same field count.
  struct BlankRun {
    int64_t fields;
    int64_t lines;
  };

  ErrorRef EndField() {
    const std::string* text = &field_;
    if (IsQuoted(field_)) {
      unquoted_.clear();
      AppendUnquoted(field_, unquoted_);
      text = &unquoted_;
    }
    if (line_blank_ && !text->empty()) {
      // The blank lines before this one hold rows after all, and so do this line's empty fields.
      int64_t row = kept_rows_;
      for (const BlankRun& run : blank_runs_) {
        for (int64_t line = 0; line < run.lines; ++line, ++row) {
          for (int64_t col = 0; col < run.fields; ++col) Keep(row, col, {});
        }
        widest_ = std::max(widest_, run.fields);
      }
      blank_runs_.clear();
      for (int64_t col = 0; col < col_; ++col) Keep(row_, col, {});
      line_blank_ = false;
    }
    if (!line_blank_) Keep(row_, col_, *text);
    field_.clear();
    ++col_;
    return {};
  }

  // Past the limits the file is refused once it has been read, by the size it has then; the cells
  // after that point are only counted, so that what is held stays within the limits, which hold
  // fewer cells than the workbook's budget of content.
  void Keep(int64_t row, int64_t col, const std::string& text) {
    over_limits_ = over_limits_ || sheet::TestRangeLimit(row, std::max(widest_ - 1, col));
    if (!over_limits_) cells_.Add(row, col, text);
  }

  ErrorRef EndLine() {
    RETURN_IF_ERROR(EndField());
    if (line_blank_) {
      if (blank_runs_.empty() || blank_runs_.back().fields != col_) {
        blank_runs_.push_back({.fields = col_, .lines = 0});
      }
      ++blank_runs_.back().lines;
    } else {
      widest_ = std::max(widest_, col_);
      kept_rows_ = row_ + 1;
    }
    col_ = 0;
    ++row_;
    quoted_ = false;
    line_blank_ = true;
    return {};
  }

  CellSink& cells_;
  char separator_;
  bool quoted_ = false;
  bool after_cr_ = false;  // A line just ended at a CR, so an LF right after belongs to it.
  size_t fed_ = 0;         // The bytes fed before the text being read.
  size_t quote_at_ = 0;    // Where the last field that began with a quote began.
  std::optional<size_t> unclosed_quote_;
  std::string field_;
  std::string unquoted_;
  int64_t row_ = 0;         // The line being read.
  int64_t col_ = 0;         // The field being read in it.
  bool line_blank_ = true;  // The fields of the line so far are empty, and none is kept yet.
  int64_t kept_rows_ = 0;
  std::vector<BlankRun> blank_runs_;
  int64_t widest_ = 0;
  bool over_limits_ = false;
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

// The sheet as its commands, committed: one command that inserts the sheet and holds every cell;
// or, where the committer cuts sheets into slices of rows, the commands of a worksheet of a
// workbook: one that inserts the sheet, one per slice, each but the last followed by a flush, and
// one that closes the sheet, naming the last slice's rows, followed by a flush.
void CommitSheet(CellSink& cells, int64_t row_count, int64_t widest,
                 sheet::SpreadsheetCommitter& committer) {
  const std::string sheet_id = kSheetId;
  const auto new_command = [&] {
    auto command = std::make_shared<core::sheet::SheetImportCommand>();
    command->sheet_id = sheet_id;
    return command;
  };
  int64_t sheet_rows = std::max(row_count, kMinRows);
  int64_t sheet_cols = std::max(widest, kMinCols);
  if (sheet::TestRangeLimit(sheet_rows - 1, sheet_cols - 1)) {
    sheet_rows = row_count;
    sheet_cols = widest;
  }
  std::shared_ptr<core::sheet::SheetImportCommand> first = new_command();
  first->mutations().push_back(std::make_shared<core::sheet::InsertSheetMutation>(
      sheet_id, 0, kSheetName, static_cast<int32_t>(sheet_rows), static_cast<int32_t>(sheet_cols),
      model::STSheetType_grid));
  // A range without cells would be refused: an empty file is an empty sheet.
  std::vector<std::shared_ptr<core::sheet::SetRangeMutation>> ranges =
      row_count == 0 ? decltype(ranges)() : cells.Finish(sheet_id, row_count, widest);
  const SliceOption& option = committer.slice_option();
  if (option.mode != core::ImportMode::kSliced) {
    first->end_row = std::max<int64_t>(row_count - 1, 0);
    first->is_last_chunk = true;
    first->AppendMutations({ranges.begin(), ranges.end()});
    committer.Commit(std::move(first));
    return;
  }
  committer.Commit(std::move(first));
  // A short sheet's one slice spans a whole slice's rows, as a worksheet's does.
  int64_t start_row = 0;
  int64_t end_row = std::max<int64_t>(option.size, 1) - 1;
  for (size_t at = 0; at < ranges.size(); ++at) {
    const core::sheet::Rect rows = ranges[at]->range().rect;
    start_row = rows.start.row;
    end_row = std::max(end_row, rows.end.row);
    std::shared_ptr<core::sheet::SheetImportCommand> slice = new_command();
    slice->start_row = start_row;
    slice->end_row = end_row;
    slice->mutations().push_back(std::move(ranges[at]));
    committer.Commit(std::move(slice));
    if (at + 1 < ranges.size()) committer.Commit(core::ImportEvent{core::ImportEventType::kSlice});
  }
  std::shared_ptr<core::sheet::SheetImportCommand> last = new_command();
  last->start_row = start_row;
  last->end_row = end_row;
  last->is_last_chunk = true;
  committer.Commit(std::move(last));
  committer.Commit(core::ImportEvent{core::ImportEventType::kSlice});
}

}  // namespace

std::string RemoveQuotes(std::string_view text) {
  if (!IsQuoted(text)) return std::string(text);
  std::string out;
  AppendUnquoted(text, out);
  return out;
}

ErrorRef CsvImporter::Import(const std::string& path, const ImportConfig& config) {
  const ErrorOr<bool> exists = nio::GetLocalFileSystem().FileExists(nio::Path(path));
  if (!exists.ok() || !*exists) {
    return kCsvFileNotExistError("{} {}", kCsvFileNotExistError.message, path);
  }
  sheet::SpreadsheetCommitter committer(std::make_shared<SubjectSender>(*this),
                                        config.slice_option);
  return ImportBetweenEvents([&] { return CsvProcessor().Process(committer, path); });
}

ErrorRef CsvProcessor::Process(sheet::SpreadsheetCommitter& committer, const std::string& path) {
  ErrorOr<std::string> bytes = ReadBytes(path);
  RETURN_IF_ERROR(bytes);
  ErrorRef processed = ProcessBytes(committer, std::move(*bytes.val));
  if (processed.code() == kCsvNotTextError.code) {
    return kCsvNotTextError("{} {}: its bytes are no text in any encoding",
                            kCsvNotTextError.message, path);
  }
  return processed;
}

ErrorRef CsvProcessor::ProcessBytes(sheet::SpreadsheetCommitter& committer, std::string bytes) {
  const SliceOption& option = committer.slice_option();
  const int64_t slice_rows =
      option.mode == core::ImportMode::kSliced ? option.size : std::numeric_limits<int64_t>::max();
  std::optional<CellSink> cells;
  std::optional<Tokenizer> tokenizer;
  {
    const std::optional<std::string> decoded = DecodeText(bytes, charset::TextSyntax::kPlain);
    if (!decoded) return kCsvNotTextError();
    std::string().swap(bytes);
    const std::string& text = *decoded;
    const std::optional<char> separator = ChooseSeparator(text);
    cells.emplace(slice_rows, separator == ';');
    tokenizer.emplace(*cells, separator);
    RETURN_IF_ERROR(tokenizer->Feed(text));
    RETURN_IF_ERROR(tokenizer->Finish());
    if (const std::optional<size_t> quote = tokenizer->unclosed_quote()) {
      kLog.W(
          "the quote that opens a field on line {} is never closed: the rest of the file is "
          "that field's text",
          LineAt(text, *quote));
    }
  }
  RETURN_IF_ERROR(sheet::TestRangeLimitError("", tokenizer->rows() - 1, tokenizer->widest() - 1));
  CommitSheet(*cells, tokenizer->rows(), tokenizer->widest(), committer);
  return {};
}

}  // namespace brevane::docs::ooxml::importer::csv
