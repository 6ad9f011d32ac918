/*
 * Numbers differential formats by their serialized bytes, so that equal ones share an index.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"

#include <optional>
#include <string>

namespace brevane::docs::ooxml::exporter::sheet {

std::optional<int32_t> WorkbookExtra::GetDxfId(const model::CTDxf& dxf) const {
  const auto found = dxf_ids_.find(dxf.SerializePartialAsString());
  if (found == dxf_ids_.end()) return std::nullopt;
  return found->second;
}

int32_t WorkbookExtra::AddDxf(const model::CTDxf& dxf) {
  // Taken before the insertion: 0 for the first format, 1 for the second.
  const auto id = static_cast<int32_t>(dxf_ids_.size());
  dxf_ids_.emplace(dxf.SerializePartialAsString(), id);
  return id;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
