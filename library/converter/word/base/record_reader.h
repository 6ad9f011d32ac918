// Reads the mutation records of a model file into records that are used again.
#pragma once

#include <span>

#include "collab/core/doc/mutation/pb/mutation.pb.h"

namespace brevane::docs::converter::word {

// Reads the record in `bytes` into `record`, which is empty or was last filled by this function
// (and may since have given up parts of its property), so that it equals what
// record.ParseFromArray() of the same bytes gives. The wrappers and the property set that
// `record` holds are filled again rather than made anew. False, with `record` half read, for
// bytes that do not parse and for a record that holds what this does not read: a field of another
// number or wire type, the text, id or property given twice, a wrapper with more than its value.
// The property's parse starts a nesting depth of its own, so a property nested to the parser's
// very limit is read here where a parse of the whole record refuses it.
bool ReadRecordInPlace(std::span<const char> bytes, core::doc::mutation::pb::MutationData& record);

}  // namespace brevane::docs::converter::word
