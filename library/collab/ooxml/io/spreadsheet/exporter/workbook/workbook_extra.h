// What the visitors of one workbook export share, under ExtraType::kExportWorkbook of the package
// context. The workbook part's visitor puts it before any part below the workbook is visited.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/named_formats.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

class CommentManager;
class DrawingManager;

class WorkbookExtra : public Extra {
 public:
  bool empty() const override { return false; }

  // The index of the registered differential format equal to `dxf` (by its bytes), or nothing.
  std::optional<int32_t> GetDxfId(const model::CTDxf& dxf) const;
  // Registers `dxf`, which GetDxfId does not find, under the next index and returns it. The styles
  // part appends it to its list at the same time, so the index is its position there.
  int32_t AddDxf(const model::CTDxf& dxf);

  // Notes the GUID of a custom view; false when it was noted already.
  bool AddCustomViewGuid(std::string_view guid) { return custom_view_guids_.emplace(guid).second; }

  // Set by the workbook part when the export carries sheet comments; may stay null.
  std::shared_ptr<CommentManager> comment_manager;
  // That of the worksheet being written, replaced at the start of each worksheet.
  std::shared_ptr<DrawingManager> drawing_manager;
  // The number formats named by code: the workbook part sets it with those of the pivot parts,
  // and the styles part adds those of the cell style formats and lists them.
  NamedNumberFormats named_formats;

 private:
  StringMap<int32_t> dxf_ids_;
  StringSet custom_view_guids_;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
