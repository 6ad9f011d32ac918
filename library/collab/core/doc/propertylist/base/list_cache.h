#pragma once

namespace brevane::docs::core::doc::propertylist {

// What a list has worked out from its entries. It may be filled by a const lookup. A copy starts
// out empty: that keeps copying a list cheap, and a list copied inside a transaction does not hold
// the entries that its source's cache describes.
template <typename State>
class ListCache {
 public:
  ListCache() = default;
  ListCache(const ListCache&) {}
  ListCache& operator=(const ListCache&) {
    Clear();
    return *this;
  }

  void Clear() { state_ = State(); }
  State* operator->() const { return &state_; }

 private:
  mutable State state_;
};

}  // namespace brevane::docs::core::doc::propertylist
