/*
 * Calls EndTablePart directly on messages that hold only a range, without reading XML, and checks
 * what reaches the worksheet cache. The fixture's one package links the steps: each EndTable call
 * has its own part context, yet the tables gather in the package's extra, where the tests look for
 * them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/worksheet_range_detect.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

class TablePartTest : public ::testing::Test {
 protected:
  // Ends a table part of `ref` read in the package.
  void EndTable(const char* ref) {
    const auto context = std::make_shared<PartContext>(
        std::make_shared<Part>("type", "/xl/tables/table1.xml", ""), package_);
    // The null committer is fine, as EndTablePart commits nothing.
    CTTableHandler handler(nullptr, nullptr, {});
    handler.message()->mutable_ref()->set_value(ref);
    EXPECT_TRUE(EndTablePart(context, handler).ok());
  }

  size_t KeptTables() const {
    const auto extra = package_->GetExtra<WorkbookExtra>(ExtraType::kImportWorkbook);
    // With tables turned off, EndTablePart returns before it creates the extra, so a missing extra
    // counts as no tables.
    return extra ? extra->worksheet_cache->table_manager.tables().size() : 0;
  }

  std::shared_ptr<PackageContext> package_ = std::make_shared<PackageContext>(nullptr);
};

TEST_F(TablePartTest, KeepsEveryTableOfTheWorksheetInTheSameExtra) {
  EndTable("A1:B3");
  EndTable("D1:E3");
  EXPECT_EQ(KeptTables(), 2);
}

TEST_F(TablePartTest, KeepsNoTableWhenTheMetadataTurnsTablesOff) {
  package_->meta = std::make_shared<Meta>();
  package_->meta->AddMeta(kSheetTableOffKey, MetaValue(""));
  EndTable("A1:B3");
  EXPECT_EQ(KeptTables(), 0);
}

TEST_F(TablePartTest, TablesOfTheWorksheetWidenItsRangeWithinTheLimits) {
  EndTable("B2:AD300");
  EndTable("C:C");  // Whole columns widen nothing.
  const auto extra = package_->GetExtra<WorkbookExtra>(ExtraType::kImportWorkbook);
  WorksheetCache& sheet = *extra->worksheet_cache;
  model::CTWorksheet worksheet;
  ASSERT_TRUE(RebuildWorkSheetGridRange(*extra->workbook_cache, sheet, worksheet).ok());
  EXPECT_EQ(sheet.worksheet_range.rect.end.row, 199);  // Tables count only with table parts.
  // Sets the field without adding an entry; its presence is enough to make the tables count.
  worksheet.mutable_table_parts();
  ASSERT_TRUE(RebuildWorkSheetGridRange(*extra->workbook_cache, sheet, worksheet).ok());
  // Indexes start at zero: B2:AD300 ends at row 300, index 299, and at column AD, the 30th, index
  // 29.
  EXPECT_EQ(sheet.worksheet_range.rect.end.row, 299);
  EXPECT_EQ(sheet.worksheet_range.rect.end.col, 29);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
