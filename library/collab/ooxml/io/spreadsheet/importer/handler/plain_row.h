// The rows of a worksheet's sheet data in the form that writers give nearly all of them, read
// straight into their mirror messages: a million cells would otherwise each pass through the
// general mapping's walk of their types.
#pragma once

#include <memory>

#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/cell_rows.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::importer::sheet {

// Fills the empty `row` from `element`, a row that `context` has preprocessed, as the general
// mapping would, and answers true; or answers false, with `row` partly filled, for a row of
// another form, which the caller then leaves to the general mapping. The form read here:
// unprefixed elements of the main namespace, declared nowhere below the row; the row's and the
// cells' attributes unprefixed and each converting; cells holding at most `f`, `v` and `is`, once
// each and in that order; `f` and `v` without children and `v` without attributes. An inline
// string is read by the general mapping. With `kept`, the cells go there as they are read, without
// their messages, and the caller ends the row there; a row of another form leaves none of them.
[[nodiscard]] bool ReadPlainRow(const TreeNode& element, model::CTRowSml& row,
                                const std::shared_ptr<ImportContext>& context,
                                CellRows* kept = nullptr);

// The same for a row not yet read into a tree, whose start event is the stream's next: reads the
// row off the stream, up to and including its end event, when it and all it holds are of that
// form, lie in the namespaces `namespaces` (those that need no preprocessing) and hold no inline
// string of another form than one `t` of text alone, and answers true; with `kept`, it also ends
// the row there. Otherwise it answers false, with `row` partly filled, `kept` without the row's
// cells and the stream as it was, for the caller to read the row into a tree. The stream must not
// be looking ahead already.
[[nodiscard]] bool ReadPlainRow(EventStream& stream, const NamespaceMapPtr& namespaces,
                                model::CTRowSml& row, CellRows* kept = nullptr);

}  // namespace brevane::docs::ooxml::importer::sheet
