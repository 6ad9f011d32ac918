// Reads the mutation records of a model file into records that are used again.
#pragma once

#include <span>

#include "collab/core/doc/mutation/pb/mutation.pb.h"

namespace brevane::docs::converter::word {

// What ReadRecordInPlace knows of the property set of a record that it fills again: which of the
// set's fields alone can hold anything, so that only that one is emptied for the next record. A
// new one goes with a record that holds no property set or an empty one.
class HeldProperty {
 private:
  friend bool ReadRecordInPlace(std::span<const char>, core::doc::mutation::pb::MutationData&,
                                HeldProperty&);
  // 0 for none, -1 for any, else 1 + the field's row in the reader's table.
  int field_ = 0;
};

// Reads the record in `bytes` into `record`, which is empty or was last filled by this function
// with `held` (and may since have given up parts of its property), so that it equals what
// record.ParseFromArray() of the same bytes gives. The wrappers and the property set that
// `record` holds are filled again rather than made anew. False, with `record` half read, for
// bytes that do not parse and for a record that holds what this does not read: a field of another
// number or wire type, the text, id or property given twice, a wrapper with more than its value.
// Bytes nested deeper than a parse of the record allows are refused as that parse refuses them.
bool ReadRecordInPlace(std::span<const char> bytes, core::doc::mutation::pb::MutationData& record,
                       HeldProperty& held);

}  // namespace brevane::docs::converter::word
