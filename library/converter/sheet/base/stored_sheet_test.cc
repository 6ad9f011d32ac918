#include "converter/sheet/base/stored_sheet.h"

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
