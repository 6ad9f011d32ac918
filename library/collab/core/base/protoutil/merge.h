// A patch is an ordinary message that holds only what changes. Beside a field `x`, its type may
// have companions that say how:
//
//   x_op      ArrayOp   what to do with the list x; Append when absent
//   x_map_op  MapOp     what to do with the map x; Update when absent
//   x_i       bool      the tag: clear x, provided that the patch leaves x empty
//
// Everything here works by reflection, on messages whose descriptors live as long as the process.
#pragma once

#include <google/protobuf/message.h>

#include <memory>

#include "bedrock/error/error.h"

namespace brevane::docs::core {
namespace error::code {

inline constexpr ErrorConst IndexOutOfRangeError{110002, "PB merge index is out of range."};

}  // namespace error::code

namespace protoutil {

struct MergeOpt {
  // Leaves lists as they are. Maps and singular fields are still merged.
  bool skip_repeated = false;
  // Replaces each list by the patch's, also by an empty one, without reading its ArrayOp: the rule
  // of the spreadsheet model's patches.
  bool replace_lists = false;
};

// Applies the patch `other` to `target`, which must be another message of the same type.
//
// Sub-messages are merged where the patch sets them, and an enum is written unless it is 0. Bare
// numbers, bools and strings are always written, also at their default, which is what makes a
// wrapper such as Int32Value replace its value. Companions are not copied, and the target's own
// tags are cleared; but elements and map entries that are added are copied whole.
//
// Fails with IndexOutOfRangeError when an array operation has a bad index or lacks its element.
// That list is then unchanged, the fields before it stay merged and those after it are not. A
// failure inside a map entry ends the merge of that entry only, and is not reported.
ErrorRef Merge(google::protobuf::Message* target, const google::protobuf::Message& other,
               const MergeOpt& options = {});

// Merge between messages of any two types. Fields are matched by name; those without a match of the
// same kind are ignored.
ErrorRef Copy(google::protobuf::Message* target, const google::protobuf::Message& other,
              const MergeOpt& options = {});

// Drops the companions of `message` at every depth (in sub-messages, list elements and map values),
// keeping what it sets: the value that the patch `message` stands for where it takes the place of
// what is there, or is the first value of its place. A tag clears nothing there, and a list or a
// map is as the message holds it. A value that holds companions is none that a package can hold.
void DropCompanions(google::protobuf::Message* message);

// Merges `patch` into the message that `held` points at, in place, or else holds a new copy of
// `patch`, tags and all. A merge failure is dropped: the message keeps what the merge made.
template <typename T>
void MergeOrHold(std::shared_ptr<T>& held, const T& patch) {
  if (held) {
    static_cast<void>(Merge(held.get(), patch));
  } else {
    held = std::make_shared<T>(patch);
  }
}

}  // namespace protoutil
}  // namespace brevane::docs::core
