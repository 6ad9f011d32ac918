// The markup of a worksheet's rows, written straight from their messages or from what the stores
// give of a cell: the bytes that the general mapping writes for a row and its cells, without
// making an element for each. What the writer does not know of a row or a cell (an inline rich
// text, an extension list, a cell type that no file names) goes through the general mapping.
#pragma once

#include <google/protobuf/message.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/cell_values.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// Appends `message`, a row or a cell, as the element `name` that the general mapping makes of it;
// answers false, having appended nothing, where the mapping fails.
using GeneralMarkup = std::function<bool(google::protobuf::Message& message, std::string_view name,
                                         std::string& out)>;

// The general mapping under `context`, with the prefixes of a worksheet part.
GeneralMarkup MappedMarkup(const std::shared_ptr<ExportContext>& context);

// Appends the element of `row`, whose cells it does not read, with `cells` as their markup, as the
// general mapping writes it. Answers false, having appended nothing, where the mapping fails the
// row.
[[nodiscard]] bool AppendRowMarkup(model::CTRowSml& row, std::string_view cells,
                                   const GeneralMarkup& general, std::string& out);

// The attributes of a row element that are not taken from its stored properties; none is written
// where one is absent.
struct RowAttributes {
  std::optional<int32_t> r;
  std::optional<std::string_view> spans;
  std::optional<int32_t> s;
  std::optional<bool> hidden;
};

// Appends the element of a row without an extension list, as the general mapping writes it, with
// `own` for its number, spans, style and hiding, the rest of its attributes from `stored`, and
// `cells` as the markup of its cells.
void AppendRowElement(const model::CTRowSml& stored, const RowAttributes& own,
                      std::string_view cells, std::string& out);

// Appends the element of `cell` as the general mapping writes it; a cell that the mapping fails
// is left out, as the mapping of its row leaves it out.
void AppendCellMarkup(model::CTCell& cell, const GeneralMarkup& general, std::string& out);

// Whether AppendCellMarkup below writes a cell of kind `type`: one that a name of the schema's
// stands for. A damaged model file may give a cell any other number, which only the message of the
// cell carries.
bool HasCellTypeName(model::STCellType type);

// Appends the element that `cell`, of a kind that HasCellTypeName accepts, describes, in the bytes
// of the element of the cell that ConvertCellToCTCell fills.
void AppendCellMarkup(const CellElement& cell, std::string& out);

}  // namespace brevane::docs::ooxml::exporter::sheet
