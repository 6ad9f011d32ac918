#include "converter/sheet/base/stored_sheet.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/file.h"
#include "converter/sheet/base/doc_utils.h"

namespace brevane::docs::converter::sheet {
namespace {

constexpr ErrorConst kFailure{4242, "no sheet"};

// A sheet of more cells than a set range holds as messages when it is read back: texts, numbers
// and a format on every third one.
std::shared_ptr<core::sheet::Workbook> LargeSheet() {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
  sheets.InsertWorksheet(0, "sheet1", u"Data", 40'000, 26);
  sheets.InitWorksheetFromTemporary("sheet1");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  core::sheet::ValueStore& values = workbook->mutable_value_store();
  model::CTXf dated;
  dated.mutable_num_fmt_id()->set_value(14);
  const int32_t format = sheet.mutable_xf_store().SetXf(dated);
  for (int32_t row = 0; row < 35'000; ++row) {
    const int32_t style = row % 3 == 0 ? format : 0;
    sheet.SetCellData(
        row, 0,
        {model::STCellType_string, values.SetString("text " + std::to_string(row % 700)), style});
    sheet.SetCellData(row, 1, {model::STCellType_number, values.numbers.Add(row * 0.5), 0});
  }
  return workbook;
}

std::string Bytes(const pb::FileData& file) {
  ErrorOr<std::vector<char>> bytes = PbToBytes(file);
  EXPECT_TRUE(bytes.ok());
  return std::string(bytes->begin(), bytes->end());
}

// The model file of the workbook rebuilt from `file` with every position read at once.
std::string RebuiltWhole(const pb::FileData& file) {
  api::sheet::pb::MissingData data;
  data.set_workbook(file.workbook());
  data.mutable_sheets()->insert(file.sheets().begin(), file.sheets().end());
  ErrorOr<core::sheet::SerializedMissingData> parsed = ParseMissingData(data);
  EXPECT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->stored_positions.empty());
  auto workbook = std::make_shared<core::sheet::Workbook>();
  EXPECT_TRUE(core::sheet::RebuildDocument(*workbook, *parsed).ok());
  ErrorOr<pb::FileData> again = DocToCmds(workbook);
  EXPECT_TRUE(again.ok());
  return Bytes(*again);
}

TEST(StoredSheet, ALargeSheetReadAsItIsAppliedGivesTheWorkbookOfOneReadWhole) {
  ErrorOr<pb::FileData> file = DocToCmds(LargeSheet());
  ASSERT_TRUE(file.ok()) << file.ToString();
  const std::string expected = RebuiltWhole(*file);

  auto bytes = std::make_shared<const std::string>(file->sheets().at("sheet1"));
  core::sheet::StoredPositionsMap stored;
  ErrorOr<core::sheet::SheetCommandList> commands = ReadStoredSheet(bytes, kFailure, stored);
  ASSERT_TRUE(commands.ok()) << commands.ToString();
  ASSERT_EQ(stored.size(), 1u);
  const core::sheet::StoredPositions& cells = stored.begin()->second;
  EXPECT_EQ(cells.count, 70'000u);
  EXPECT_TRUE(cells.mutation->positions().empty());
  EXPECT_EQ(cells.mutation, commands->back()->mutations().back().get());

  for (pb::FileData copy : {*file, *file}) {
    ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(std::move(copy), nullptr);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
    ErrorOr<pb::FileData> again = DocToCmds(rebuilt.val);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(Bytes(*again) == expected);
  }
  ErrorOr<core::sheet::Workbook> from_const = CmdsToDoc(*file, nullptr);
  ASSERT_TRUE(from_const.ok());
  EXPECT_TRUE(Bytes(*DocToCmds(from_const.val)) == expected);
}

// The set range of the sheet's cells in the stored revision `bytes`.
core::sheet::mutation::pb::SetRangeMutationData& CellsOf(api::sheet::pb::Revision& revision) {
  for (core::sheet::SheetCommandData& command : *revision.mutable_commands()) {
    for (core::sheet::mutation::pb::MutationData& mutation : *command.mutable_mutations()) {
      if (mutation.has_set_range()) return *mutation.mutable_set_range();
    }
  }
  ADD_FAILURE() << "no set range";
  return *revision.add_commands()->add_mutations()->mutable_set_range();
}

// A value table of every kind, and 70,000 cells that name its entries out of order, so that each
// batch names entries from all over it: numbers that stand for themselves and stored ones, texts,
// rich texts, formulas with text, number and error results and their calculation data, some of
// which read cells of the sheet (a few models each, as formulas filled down have), and validations.
void FillCells(core::sheet::mutation::pb::SetRangeMutationData& cells) {
  using core::sheet::mutation::pb::CellDelta;
  core::sheet::mutation::pb::ValueDelta& values = *cells.mutable_value_delta();
  values.Clear();
  cells.clear_cell_delta_at_positions();
  constexpr int kTexts = 900, kNumbers = 5000, kFormulas = 3000, kDatas = 40;
  for (int i = 0; i < kTexts; ++i) values.add_strings()->set_value("text " + std::to_string(i));
  for (int i = 0; i < 3; ++i) {
    values.add_rich_strings()->mutable_t()->set_value("rich " + std::to_string(i));
  }
  for (int i = 0; i < kNumbers; ++i) values.add_numbers()->set_value(i * 1.25 + 0.5);
  for (int i = 0; i < kDatas; ++i) {
    model::CTFormulaCalcData& data = *values.add_formula_calc_datas();
    data.mutable_formula_pr()->mutable_character_data()->set_value("A" + std::to_string(i + 1));
    if (i % 2 == 0) {
      model::CTFormulaRangeInfo& read =
          *data.mutable_formula_model()->add_formula_part_list()->mutable_range_info();
      read.mutable_start_row_index()->set_value(i % 6);
      read.mutable_end_row_index()->set_value(i % 6);
      read.mutable_start_col_index()->set_value(0);
      read.mutable_end_col_index()->set_value(0);
    }
  }
  for (int i = 0; i < kFormulas; ++i) {
    model::CTCellFormulaZuds& formula = *values.add_formulas();
    formula.mutable_formula_calc_data_id()->set_value((i * 7) % kDatas);
    model::CTCellFormulaResult& result = *formula.mutable_formula_result();
    switch (i % 3) {
      case 0:
        result.set_type(model::STCellValueType_string);
        // The first ones name their text by the id that a result without one has.
        if (i > 5) result.mutable_value_id()->set_value((i * 13) % kTexts);
        break;
      case 1:
        result.set_type(model::STCellValueType_number);
        result.mutable_value_id()->set_value(i % 2 == 0 ? 7 : 129 + (i * 31) % kNumbers);
        break;
      default:
        result.set_type(model::STCellValueType_error);
        result.mutable_value_id()->set_value(3);
        result.add_error_message_arg_ids()->set_value((i * 17) % kTexts);
        // An argument outside the texts drops them all.
        if (i % 4 == 0) result.add_error_message_arg_ids()->set_value(kTexts + 5);
    }
  }
  model::CTDataValidation& validation = *values.add_data_validations();
  validation.mutable_formula1()->set_value("1");
  for (int32_t row = 0; row < 35'000; ++row) {
    for (int32_t col = 0; col < 2; ++col) {
      const int32_t n = row * 2 + col;
      CellDelta& delta = *cells.add_cell_delta_at_positions()->mutable_cell_delta();
      auto& position =
          *cells.mutable_cell_delta_at_positions(cells.cell_delta_at_positions_size() - 1);
      position.set_row_index(row);
      position.set_col_index(col);
      switch (n % 6) {
        case 0:
          delta.set_type(model::STCellType_number);
          delta.mutable_value_id()->set_value(n % 5 == 0 ? n % 100 : 129 + (n * 37) % kNumbers);
          break;
        case 1:
          delta.set_type(model::STCellType_string);
          delta.mutable_value_id()->set_value((n * 11) % kTexts);
          break;
        case 2:
        case 3:
          delta.set_type(model::STCellType_formula);
          delta.mutable_value_id()->set_value((n * 29) % kFormulas);
          break;
        case 4:
          delta.set_type(model::STCellType_richString);
          delta.mutable_value_id()->set_value(n % 3);
          break;
        default:
          delta.set_type(model::STCellType_bool);
          delta.mutable_value_id()->set_value(1);
          delta.mutable_data_validation_id()->set_value(0);
      }
    }
  }
}

// The model file of LargeSheet with its cells replaced by `fill`'s.
template <typename Fill>
pb::FileData FileWithCells(Fill&& fill) {
  ErrorOr<pb::FileData> file = DocToCmds(LargeSheet());
  EXPECT_TRUE(file.ok());
  api::sheet::pb::Revision revision;
  EXPECT_TRUE(revision.ParseFromString(file->sheets().at("sheet1")));
  fill(CellsOf(revision));
  (*file->mutable_sheets())["sheet1"] = revision.SerializeAsString();
  return *file;
}

// FillCells's cells, and then, in later batches, the cells of its first batches again, each
// with the kind of value that a cell three places on holds: formulas over formulas, texts and
// numbers over formulas and the reverse, with the entries that earlier batches stored.
void FillCellsTwice(core::sheet::mutation::pb::SetRangeMutationData& cells) {
  FillCells(cells);
  for (int n = 0; n < 20'000; ++n) {
    *cells.add_cell_delta_at_positions() = cells.cell_delta_at_positions(n);
    cells.mutable_cell_delta_at_positions(cells.cell_delta_at_positions_size() - 1)
        ->mutable_cell_delta()
        ->CopyFrom(cells.cell_delta_at_positions(n + 3).cell_delta());
  }
}

TEST(StoredSheet, ABatchIsGivenTheValuesItsCellsNameAsTheWholeTableWouldGiveThem) {
  for (void (*fill)(core::sheet::mutation::pb::SetRangeMutationData&) :
       {FillCells, FillCellsTwice}) {
    const pb::FileData file = FileWithCells(fill);
    const std::string expected = RebuiltWhole(file);
    ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(file, nullptr);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
    ErrorOr<pb::FileData> again = DocToCmds(rebuilt.val);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(Bytes(*again) == expected);
    // The values did come through: the workbook holds the texts, numbers and formulas.
    const core::sheet::ValueStore& values = rebuilt->value_store();
    EXPECT_GT(values.strings.size(), 300u);
    EXPECT_GT(values.numbers.size(), 4000u);
    EXPECT_GT(values.formulas.size(), 300u);
  }
}

TEST(StoredSheet, ACellNamingNoValueFailsTheStoredRangeAsTheWholeTableWould) {
  using core::sheet::mutation::pb::SetRangeMutationData;
  for (const auto& spoil : std::initializer_list<void (*)(SetRangeMutationData&)>{
           [](SetRangeMutationData& cells) {
             cells.mutable_cell_delta_at_positions(69'991)
                 ->mutable_cell_delta()
                 ->mutable_value_id()
                 ->set_value(900);
           },
           [](SetRangeMutationData& cells) {
             cells.mutable_value_delta()
                 ->mutable_formulas(58)
                 ->mutable_formula_calc_data_id()
                 ->set_value(-1);
           }}) {
    const pb::FileData file = FileWithCells([&](SetRangeMutationData& cells) {
      FillCells(cells);
      spoil(cells);
    });
    api::sheet::pb::MissingData data;
    data.set_workbook(file.workbook());
    data.mutable_sheets()->insert(file.sheets().begin(), file.sheets().end());
    ErrorOr<core::sheet::SerializedMissingData> parsed = ParseMissingData(data);
    ASSERT_TRUE(parsed.ok());
    auto whole = std::make_shared<core::sheet::Workbook>();
    const ErrorRef expected = core::sheet::RebuildDocument(*whole, *parsed);
    ASSERT_FALSE(expected.ok());
    ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(file, nullptr);
    EXPECT_EQ(rebuilt.code(), expected.code());
  }
}

TEST(StoredSheet, BytesThatAreNoRevisionFailAsAParseWould) {
  ErrorOr<pb::FileData> file = DocToCmds(LargeSheet());
  ASSERT_TRUE(file.ok());
  const std::string& sheet = file->sheets().at("sheet1");
  core::sheet::StoredPositionsMap stored;
  // Cut inside the last position, and a field of number 0.
  for (const std::string& broken :
       {sheet.substr(0, sheet.size() - 1), std::string("\x00\x01", 2)}) {
    ErrorOr<core::sheet::SheetCommandList> commands =
        ReadStoredSheet(std::make_shared<const std::string>(broken), kFailure, stored);
    EXPECT_EQ(commands.code(), kFailure.code);
  }
  // A text of the cells' value table, or of a cell, that is no UTF-8; the formula text of a
  // calculation data whose model one before it has too.
  using core::sheet::mutation::pb::SetRangeMutationData;
  for (const auto& spoil : std::initializer_list<void (*)(SetRangeMutationData&)>{
           [](SetRangeMutationData& cells) {
             cells.mutable_value_delta()->mutable_strings(3)->set_value("\xff");
           },
           [](SetRangeMutationData& cells) {
             cells.mutable_value_delta()
                 ->mutable_formula_calc_datas(8)
                 ->mutable_formula_pr()
                 ->mutable_character_data()
                 ->set_value("\xff");
           },
           [](SetRangeMutationData& cells) {
             cells.mutable_cell_delta_at_positions(5)
                 ->mutable_cell_delta()
                 ->mutable_author()
                 ->set_value("\xff");
           }}) {
    const pb::FileData spoilt = FileWithCells([&](SetRangeMutationData& cells) {
      FillCells(cells);
      spoil(cells);
    });
    ErrorOr<core::sheet::SheetCommandList> commands = ReadStoredSheet(
        std::make_shared<const std::string>(spoilt.sheets().at("sheet1")), kFailure, stored);
    EXPECT_EQ(commands.code(), kFailure.code);
  }
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
