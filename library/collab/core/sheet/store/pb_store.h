#pragma once

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/core/sheet/store/append_log.h"

namespace brevane::docs::core::sheet {

// The deterministic wire encoding of a message without the required-field check: equal messages
// give equal bytes, whatever the order of their map entries. A wrapper present with its default
// value differs from one that is absent.
std::string EncodeKey(const google::protobuf::MessageLite& message);
// The same bytes written into `out`, which they replace; its room is kept for the next key.
void EncodeKeyInto(const google::protobuf::MessageLite& message, std::string& out);
// The same bytes in a buffer of the calling thread that the next call overwrites: `which` names
// one of two, so that two keys can be held at once.
std::string_view ScratchKey(const google::protobuf::MessageLite& message, int which = 0);
// The same for a message that is no longer changed once stored, in the other buffer: the sizes of
// its parts are computed once, by its first key, and used again by every key after it.
std::string_view StoredKey(const google::protobuf::MessageLite& message);

// Whether the two messages of one type have equal keys (EncodeKey); an empty message equals only
// the default one. Cheaper than reflection: sizes first, bytes only when they agree.
bool EqualKeys(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b);

// A stored message with the hash of its key (EncodeKey), which finds it without keeping the key.
template <typename T>
struct KeyedMessage {
  T message;
  size_t hash = 0;
};

// A key to look for: the encoding of a message, and its hash.
struct MessageKey {
  std::string_view bytes;
  size_t hash = 0;

  explicit MessageKey(std::string_view key) : bytes(key), hash(InternKey<std::string>::Hash(key)) {}
};

// How an interned list finds an item that keeps the hash of its key, by a probe that carries one;
// a specialisation adds how the two match.
template <typename Item, typename ProbeOf>
struct HashedInternKey {
  using Probe = ProbeOf;
  static size_t Hash(const Probe& probe) { return probe.hash; }
  static size_t HashOf(const Item& item) { return item.hash; }
};

template <typename T>
struct InternKey<KeyedMessage<T>> : HashedInternKey<KeyedMessage<T>, MessageKey> {
  // Encodes the stored message again only where the hashes agree; the probe's key is the other
  // scratch buffer.
  static bool Matches(const KeyedMessage<T>& item, const MessageKey& key) {
    return item.hash == key.hash && StoredKey(item.message) == key.bytes;
  }
};

// A de-duplicating store of one kind of message: ids are dense, 0, 1, 2, ... in the order in which
// distinct messages were first stored, and an id names the same message for the life of the store.
// Nothing is ever removed or changed. Copies are O(1) (see AppendLog). The keys are not kept: a
// message is told from another by its hash, and by its key made again where the hashes agree.
template <typename T>
class PbStore {
 public:
  // The id of the equal stored message, storing it first if there is none: a copy, or the message
  // itself when it is handed over.
  int32_t Set(const T& message) { return Intern(message); }
  int32_t Set(T&& message) { return Intern(std::move(message)); }

  // The id of the equal stored message, or nothing; never stores.
  std::optional<int32_t> GetValueId(const T& message) const {
    return items_.Find(MessageKey(ScratchKey(message)));
  }

  // A stored message, by an id that this store handed out. Valid until the next Set.
  const T& operator[](size_t id) const { return items_[id].message; }
  const T& Get(int32_t id) const { return items_[id].message; }
  bool Exists(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < size(); }
  size_t size() const { return items_.size(); }
  // The stored messages in id order, moved out as AppendLog::Release does; the store is left
  // empty.
  std::vector<T> Release() {
    std::vector<T> messages;
    std::vector<KeyedMessage<T>> items = items_.Release();
    messages.reserve(items.size());
    for (KeyedMessage<T>& item : items) messages.push_back(std::move(item.message));
    return messages;
  }

 private:
  template <typename Message>
  int32_t Intern(Message&& message) {
    const MessageKey key(ScratchKey(message));
    return items_
        .Intern(key, [&] { return KeyedMessage<T>{std::forward<Message>(message), key.hash}; })
        .first;
  }

  AppendLog<KeyedMessage<T>, true> items_;
};

}  // namespace brevane::docs::core::sheet
