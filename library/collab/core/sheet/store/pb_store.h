#pragma once

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/store/append_log.h"

namespace brevane::docs::core::sheet {

// The deterministic wire encoding of a message without the required-field check: equal messages
// give equal bytes, whatever the order of their map entries. A wrapper present with its default
// value differs from one that is absent.
std::string EncodeKey(const google::protobuf::MessageLite& message);

// Whether the two messages of one type have equal keys (EncodeKey); an empty message equals only
// the default one. Cheaper than reflection: sizes first, bytes only when they agree.
bool EqualKeys(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b);

// A de-duplicating store of one kind of message: ids are dense, 0, 1, 2, ... in the order in which
// distinct messages were first stored, and an id names the same message for the life of the store.
// Nothing is ever removed or changed. Copies are O(1) (see AppendLog).
template <typename T>
class PbStore {
 public:
  // The id of the equal stored message, storing it first if there is none: a copy, or the message
  // itself when it is handed over.
  int32_t Set(const T& message) { return Intern(message); }
  int32_t Set(T&& message) { return Intern(std::move(message)); }

  // The id of the equal stored message, or nothing; never stores.
  std::optional<int32_t> GetValueId(const T& message) const {
    return keys_.Find(EncodeKey(message));
  }

  // A stored message, by an id that this store handed out. Valid until the next Set.
  const T& operator[](size_t id) const { return items_[id]; }
  const T& Get(int32_t id) const { return items_[id]; }
  bool Exists(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < size(); }
  size_t size() const { return items_.size(); }
  // The stored messages in id order, moved out as AppendLog::Release does; the store is left
  // empty.
  std::vector<T> Release() {
    keys_ = {};
    return items_.Release();
  }

 private:
  template <typename Message>
  int32_t Intern(Message&& message) {
    const auto [id, added] = keys_.Intern(EncodeKey(message));
    if (added) items_.Append(std::forward<Message>(message));
    return id;
  }

  AppendLog<std::string, true> keys_;
  AppendLog<T> items_;
};

}  // namespace brevane::docs::core::sheet
