// Patches of the spreadsheet model's property messages (rows, columns, fonts, fills, borders and
// the like), by the rules of protoutil::Merge with one difference: a list is always replaced by the
// patch's, also by an empty one, and its ArrayOp is not read. So a field set in the patch is
// written (an enum only when not 0), `x_i` clears `x` unless the patch sets it, a map follows its
// MapOp (Update when absent), and the target's own tags are cleared.
#pragma once

#include <google/protobuf/message.h>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::protoutil {

// Applies `delta` to `target` in place. Both are of one type; messages of two types are a
// programming error, which stops the process.
void SheetMerge(google::protobuf::Message* target, const google::protobuf::Message& delta);

// Whether SheetMerge of the row properties `delta` into none gives `delta` itself: it holds no tag,
// no list operation and no message of its own, only values. A copy then does the work of the merge
// by reflection at a small part of its cost.
bool MergesAsCopy(const model::CTRowSml& delta);

}  // namespace brevane::docs::core::sheet::protoutil
