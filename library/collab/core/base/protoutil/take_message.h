// Moving protocol buffer messages where memory may run out. protobuf's move of a message swaps it
// with the other where the two are on one arena, and copies it otherwise, inside a constructor or
// an assignment that may not throw: memory that runs out for that copy ends the process. These
// swap where a swap is possible and copy where it is not, so that a failed copy throws
// std::bad_alloc to the caller, as any other allocation does.
#pragma once

#include <google/protobuf/arena.h>

#include <utility>

namespace brevane::docs::core::protoutil {

// The message of `from` on the heap; `from` is left empty when it was on the heap too, and as it
// was where it is on an arena.
template <typename Message>
Message TakeToHeap(Message& from) {
  Message taken;
  if (from.GetArena() == nullptr) {
    taken.Swap(&from);
  } else {
    taken.CopyFrom(from);
  }
  // Moved out, if not built in place, by a swap of two messages of the heap, which allocates
  // nothing.
  return taken;
}

// Puts the message of `from` in `to`, wherever each lies.
template <typename Message>
void MoveInto(Message& from, Message& to) {
  if (&from == &to) return;
  if (from.GetArena() == to.GetArena()) {
    to.Swap(&from);
  } else {
    to.CopyFrom(from);
  }
}

}  // namespace brevane::docs::core::protoutil
