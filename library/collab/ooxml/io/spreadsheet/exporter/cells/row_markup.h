// The markup of a worksheet's rows, written straight from their messages: the bytes that the
// general mapping writes for a row and its cells, without making an element for each. What the
// writer does not know of a row or a cell (an inline rich text, an extension list, a cell type
// that no file names) goes through the general mapping instead.
#pragma once

#include <google/protobuf/message.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// Appends `message`, a row or a cell, as the element `name` that the general mapping makes of it;
// answers false, having appended nothing, where the mapping fails.
using GeneralMarkup = std::function<bool(google::protobuf::Message& message, std::string_view name,
                                         std::string& out)>;

// The general mapping under `context`, with the prefixes of a worksheet part.
GeneralMarkup MappedMarkup(const std::shared_ptr<ExportContext>& context);

// Appends the element of `row` with its cells, as the general mapping writes it: a cell that the
// mapping fails is left out, as the mapping leaves it out. Answers false, having appended nothing,
// where the mapping fails the row.
[[nodiscard]] bool AppendRowMarkup(model::CTRowSml& row, const GeneralMarkup& general,
                                   std::string& out);

}  // namespace brevane::docs::ooxml::exporter::sheet
