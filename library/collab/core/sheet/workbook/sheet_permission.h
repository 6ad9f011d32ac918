#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/permission/permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

// What a user may edit or view of a workbook's sheets, ranges and cells. Both lists of the
// permission are deny-lists of workbook-range ids; each id is looked up when asked, so a range that
// moved is tested where it is now, one added later restricts too, and one removed no longer does.
// Without a matching range, everything is allowed. File and comment rights come from Permission.
class SheetPermission final : public Permission {
 public:
  SheetPermission(const permission::pb::PermissionInfo& info,
                  std::shared_ptr<const Workbook> workbook);

  // False when a listed range covers the whole sheet.
  bool CanEditSheet(const std::string& sheet_id) const;
  bool CanViewSheet(const std::string& sheet_id) const;
  // False when a listed range of its sheet meets the range.
  bool CanEditRange(const GridRange& range) const;
  bool CanViewRange(const GridRange& range) const;
  bool CanViewCell(const std::string& sheet_id, int32_t row, int32_t col) const {
    return CanViewCell(sheet_id, Location{row, col});
  }
  bool CanViewCell(const std::string& sheet_id, const Location& loc) const {
    return CanViewRange(GridRange(sheet_id, loc, loc));
  }
  // Whether any listed id names a workbook range now.
  bool HasRangePermission() const;

  // The workbook ranges that the ids name now, in the ids' order.
  std::vector<std::shared_ptr<const WorkbookRange>> GetRanges(
      const std::vector<std::string>& ids) const;
  static bool NoneOfSheetRange(const std::vector<std::shared_ptr<const WorkbookRange>>& ranges,
                               const std::string& sheet_id);
  static bool NoneOfIntersectedRange(
      const std::vector<std::shared_ptr<const WorkbookRange>>& ranges, const GridRange& range);

  const std::shared_ptr<const permission::pb::SheetCrossFilePermission>& cross_file() const {
    return cross_file_;
  }

 private:
  std::shared_ptr<const Workbook> workbook_;
  std::shared_ptr<const permission::pb::SheetCrossFilePermission> cross_file_;
};

}  // namespace brevane::docs::core::sheet
