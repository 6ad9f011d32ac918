#pragma once

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>
#include <absl/strings/string_view.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace brevane::docs::core::sheet {

// How an interned list finds its items by a probe: hashes and matches. Texts are found by their
// text; another kind of item says how with a specialisation of its own.
template <typename Item>
struct InternKey;

template <>
struct InternKey<std::string> {
  using Probe = std::string_view;
  static size_t Hash(std::string_view text) {
    return absl::Hash<absl::string_view>{}(absl::string_view(text.data(), text.size()));
  }
  static size_t HashOf(const std::string& item) { return Hash(item); }
  static bool Matches(const std::string& item, std::string_view text) { return item == text; }
};

// An append-only list whose items are named by their position, optionally interned by a key, which
// copies in O(1): a copy shares the items and the index with its source and sees only the items
// that existed when it was made. The copy that appends first after the split keeps the storage; the
// other one copies it when it appends too. So a copy kept to restore after a failure costs nothing,
// and restoring it drops the items appended since, in time proportional to them.
//
// An interned list (`kInterned`, of texts or of items that InternKey describes) finds each item by
// its key, which must be new when appended; each item is stored once, the index holds only
// positions. References to items are valid until the next append to the same list.
template <typename Item, bool kInterned = false>
class AppendLog {
  struct ByItem;
  using Index = std::conditional_t<kInterned, absl::flat_hash_set<int32_t, ByItem, ByItem>, int>;

  // Hashes and compares positions by the items they name, and probes by a key. Two positions are
  // equal only when they are the same, since the items of an interned list are distinct.
  struct ByItem {
    using is_transparent = void;
    using Key = InternKey<Item>;
    using Probe = typename Key::Probe;
    const std::vector<Item>* items = nullptr;

    const Item& At(int32_t id) const { return (*items)[id]; }
    size_t operator()(int32_t id) const { return Key::HashOf(At(id)); }
    size_t operator()(const Probe& probe) const { return Key::Hash(probe); }
    bool operator()(int32_t a, int32_t b) const { return a == b; }
    bool operator()(int32_t a, const Probe& b) const { return Key::Matches(At(a), b); }
    bool operator()(const Probe& a, int32_t b) const { return Key::Matches(At(b), a); }
  };

 public:
  AppendLog() = default;
  // A copy made of a list that alone holds items beyond its end drops them first, so that the
  // copy that appends next need not copy the items.
  AppendLog(const AppendLog& other) : shared_((other.Trim(), other.shared_)), size_(other.size_) {}
  AppendLog& operator=(const AppendLog& other) {
    other.Trim();
    shared_ = other.shared_;
    size_ = other.size_;
    return *this;
  }
  AppendLog(AppendLog&&) noexcept = default;
  AppendLog& operator=(AppendLog&&) noexcept = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Item& operator[](size_t id) const { return shared_->items[id]; }

  // The position of the item with this key, or nothing.
  template <typename Probe>
  std::optional<int32_t> Find(const Probe& key) const
    requires kInterned
  {
    if (shared_ == nullptr) return std::nullopt;
    const auto found = shared_->index.find(typename ByItem::Probe(key));
    if (found == shared_->index.end() || static_cast<size_t>(*found) >= size_) return std::nullopt;
    return *found;
  }

  // The position of the text equal to `item`, appending it when there is none; whether it was
  // appended. The same as Find and then Append, with one lookup where the list owns its storage.
  template <typename Text>
  std::pair<int32_t, bool> Intern(Text&& item)
    requires(kInterned && std::is_same_v<Item, std::string>)
  {
    const std::string_view key(item);
    return Intern(key, [&] { return std::string(std::forward<Text>(item)); });
  }

  // The same for an item found by `probe`: `make()` gives the item when there is none.
  template <typename Probe, typename Make>
  std::pair<int32_t, bool> Intern(const Probe& probe, Make&& make)
    requires kInterned
  {
    // A list that shares its storage with one that appended beyond its end would copy it to
    // append: a hit needs no copy. One that ends where the storage ends appends in place.
    if (shared_ != nullptr && shared_->items.size() != size_ && shared_.use_count() > 1) {
      if (const std::optional<int32_t> id = Find(probe)) return {*id, false};
      return {Append(make()), true};
    }
    Own();
    const auto id = static_cast<int32_t>(size_);
    bool appended = false;
    const auto found = shared_->index.lazy_emplace(probe, [&](const auto& construct) {
      shared_->items.push_back(make());
      construct(id);
      appended = true;
    });
    if (!appended) return {*found, false};
    ++size_;
    return {id, true};
  }

  // Appends the item and returns its position. For an indexed list the key must be new.
  int32_t Append(Item item) {
    // Mostly the storage ends where this list ends already.
    if (shared_ == nullptr || shared_->items.size() != size_) Own();
    const auto id = static_cast<int32_t>(size_);
    shared_->items.push_back(std::move(item));
    if constexpr (kInterned) shared_->index.insert(id);
    ++size_;
    return id;
  }

  // The items in order, moved out where no copy shares them and copied where one does; the list
  // is left empty.
  std::vector<Item> Release() {
    std::vector<Item> items;
    if (shared_ == nullptr) return items;
    if (shared_.use_count() == 1) {
      shared_->items.resize(size_);
      items = std::move(shared_->items);
    } else {
      items.assign(shared_->items.begin(), shared_->items.begin() + size_);
    }
    shared_.reset();
    size_ = 0;
    return items;
  }

  void Reserve(size_t count) {
    Own();
    shared_->items.reserve(size_ + count);
  }

 private:
  // Positions in a set hashed by their items, or nothing for a list that is not interned. The set
  // points at `items`, so a Shared never moves.
  struct Shared {
    Shared() {
      if constexpr (kInterned) index = Index(0, ByItem{&items}, ByItem{&items});
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    std::vector<Item> items;
    Index index{};
  };

  // Drops the items beyond the end of this list when no other list holds them.
  void Trim() const {
    if (shared_ == nullptr || shared_->items.size() == size_ || shared_.use_count() > 1) return;
    if constexpr (kInterned) {
      for (size_t i = size_; i < shared_->items.size(); ++i) {
        shared_->index.erase(static_cast<int32_t>(i));
      }
    }
    shared_->items.resize(size_);
  }

  // Makes the storage end where this list ends, so that an append lands at size_.
  void Own() {
    if (shared_ == nullptr) {
      shared_ = std::make_shared<Shared>();
      return;
    }
    Trim();
    if (shared_->items.size() == size_) return;
    auto own = std::make_shared<Shared>();
    own->items.assign(shared_->items.begin(), shared_->items.begin() + size_);
    if constexpr (kInterned) {
      for (size_t i = 0; i < size_; ++i) own->index.insert(static_cast<int32_t>(i));
    }
    shared_ = std::move(own);
  }

  // Trim() drops only what no list sees.
  mutable std::shared_ptr<Shared> shared_;
  size_t size_ = 0;
};

}  // namespace brevane::docs::core::sheet
