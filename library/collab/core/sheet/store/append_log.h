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

// An append-only list whose items are named by their position, optionally interned by a key, which
// copies in O(1): a copy shares the items and the index with its source and sees only the items
// that existed when it was made. The copy that appends first after the split keeps the storage; the
// other one copies it when it appends too. So a copy kept to restore after a failure costs nothing,
// and restoring it drops the items appended since, in time proportional to them.
//
// An interned list (`kInterned`, of strings) finds each item by its value, which must be new when
// appended; each item is stored once, the index holds only positions. References to items are
// valid until the next append to the same list.
template <typename Item, bool kInterned = false>
class AppendLog {
  static_assert(!kInterned || std::is_same_v<Item, std::string>);
  struct ByItem;
  using Index = std::conditional_t<kInterned, absl::flat_hash_set<int32_t, ByItem, ByItem>, int>;

  // Hashes and compares positions by the items they name, and probes by a text.
  struct ByItem {
    using is_transparent = void;
    const std::vector<Item>* items = nullptr;

    static absl::string_view View(std::string_view text) { return {text.data(), text.size()}; }
    std::string_view At(int32_t id) const { return (*items)[id]; }
    size_t operator()(int32_t id) const { return absl::Hash<absl::string_view>{}(View(At(id))); }
    size_t operator()(std::string_view text) const {
      return absl::Hash<absl::string_view>{}(View(text));
    }
    bool operator()(int32_t a, int32_t b) const { return At(a) == At(b); }
    bool operator()(int32_t a, std::string_view b) const { return At(a) == b; }
    bool operator()(std::string_view a, int32_t b) const { return a == At(b); }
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
    const auto found = shared_->index.find(std::string_view(key));
    if (found == shared_->index.end() || static_cast<size_t>(*found) >= size_) return std::nullopt;
    return *found;
  }

  // The position of the item equal to `item`, appending it when there is none; whether it was
  // appended. The same as Find and then Append, with one lookup where the list owns its storage.
  template <typename Text>
  std::pair<int32_t, bool> Intern(Text&& item)
    requires kInterned
  {
    const std::string_view key(item);
    if (shared_ != nullptr && shared_.use_count() > 1) {
      if (const std::optional<int32_t> id = Find(key)) return {*id, false};
      return {Append(std::string(std::forward<Text>(item))), true};
    }
    Own();
    const auto id = static_cast<int32_t>(size_);
    bool appended = false;
    const auto found = shared_->index.lazy_emplace(key, [&](const auto& construct) {
      shared_->items.emplace_back(std::forward<Text>(item));
      construct(id);
      appended = true;
    });
    if (!appended) return {*found, false};
    ++size_;
    return {id, true};
  }

  // Appends the item and returns its position. For an indexed list the key must be new.
  int32_t Append(Item item) {
    Own();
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
