#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace brevane::docs::core {

// A counted reference to one block of a pool. Copies share the block until one of them writes.
template <typename T>
class MagicPoolSegment {
 public:
  static constexpr size_t kBytes = 8192;
  static constexpr size_t kSize = kBytes / sizeof(T);

  MagicPoolSegment() : block_(new Block) {}
  MagicPoolSegment(const MagicPoolSegment& other) : block_(other.block_) {
    block_->references.fetch_add(1, std::memory_order_relaxed);
  }
  MagicPoolSegment(MagicPoolSegment&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)) {}
  MagicPoolSegment& operator=(MagicPoolSegment other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~MagicPoolSegment() {
    if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
  }

  const T* data() const { return block_->elements.data(); }

  // The elements, in a block that nobody else refers to.
  T* mutable_data() {
    // The acquire load orders our writes after the reads of a thread that just let go of the
    // block. std::shared_ptr::use_count() promises no such thing, hence the count of our own.
    if (block_->references.load(std::memory_order_acquire) > 1) {
      auto* copy = new Block;
      std::memcpy(copy->elements.data(), block_->elements.data(), sizeof(copy->elements));
      *this = MagicPoolSegment(copy);
    }
    return block_->elements.data();
  }

 private:
  // The elements are left unset: a pool reads only what it wrote, and zeroing a whole block for
  // the few elements of a small tree would touch 8 KiB of memory for each of them.
  struct Block {
    std::atomic<int32_t> references = 1;
    std::array<T, kSize> elements;
  };

  explicit MagicPoolSegment(Block* block) : block_(block) {}

  Block* block_;
};

// A growing array in copy-on-write segments. A copy costs one reference per segment, and a write
// copies the segment it touches only while another pool shares it.
//
// One pool is used by one thread at a time; its copies may be used on other threads.
// Indexes must lie in [0, count()).
template <typename T>
class MagicPool {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr size_t kSegmentSize = MagicPoolSegment<T>::kSize;

  size_t count() const { return count_; }

  // The reference is valid until the next write to this pool.
  const T& operator[](size_t index) const {
    return segments_[index / kSegmentSize].data()[index % kSegmentSize];
  }

  // The elements from `index` on that lie side by side in memory, `limit` at most. The span is
  // valid until the next write to this pool.
  std::span<const T> Contiguous(size_t index, size_t limit) const {
    return {&(*this)[index], std::min({limit, count_ - index, RoomFrom(index)})};
  }

  // The reference stays valid across other writes, until this pool is copied or assigned to.
  T& Mutable(size_t index) {
    return GetWritableSegment(index / kSegmentSize)[index % kSegmentSize];
  }

  // Returns the index of the first appended element. `elements` must not point into this pool.
  size_t AppendAll(std::span<const T> elements) {
    const size_t first = count_;
    EnsureCapacity(count_ + elements.size());
    while (!elements.empty()) {
      const size_t fitting = std::min(elements.size(), RoomFrom(count_));
      std::copy_n(elements.data(), fitting, &Mutable(count_));
      count_ += fitting;
      elements = elements.subspan(fitting);
    }
    return first;
  }

  size_t Append(T element) { return AppendAll({&element, 1}); }

 private:
  static size_t RoomFrom(size_t index) { return kSegmentSize - index % kSegmentSize; }

  T* GetWritableSegment(size_t segment) { return segments_[segment].mutable_data(); }

  void EnsureCapacity(size_t count) {
    while (segments_.size() * kSegmentSize < count) segments_.emplace_back();
  }

  std::vector<MagicPoolSegment<T>> segments_;
  size_t count_ = 0;
};

}  // namespace brevane::docs::core
