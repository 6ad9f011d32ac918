#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace brevane::docs::core {

// A counted reference to one block of a pool. Copies share the block until one of them writes.
template <typename T>
class MagicPoolSegment {
 public:
  explicit MagicPoolSegment(size_t capacity) : block_(Allocate(capacity)) {}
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
    if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(block_);
  }

  const T* data() const { return Elements(block_); }

  // The elements, in a block that nobody else refers to.
  T* mutable_data() {
    // The acquire load orders our writes after the reads of a thread that just let go of the
    // block. std::shared_ptr::use_count() promises no such thing, hence the count of our own.
    if (block_->references.load(std::memory_order_acquire) > 1) {
      Block* copy = Allocate(block_->capacity);
      std::memcpy(Elements(copy), Elements(block_), block_->capacity * sizeof(T));
      *this = MagicPoolSegment(copy);
    }
    return Elements(block_);
  }

 private:
  // The header, followed by `capacity` elements. The elements are left unset: a pool reads only
  // what it wrote, and zeroing a whole block for the few elements of a small tree would touch
  // memory that is never used.
  struct Block {
    std::atomic<int32_t> references;
    size_t capacity;
  };
  static constexpr size_t kAlignment = std::max(alignof(Block), alignof(T));
  static constexpr size_t kHeaderBytes = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);

  static Block* Allocate(size_t capacity) {
    void* memory =
        ::operator new(kHeaderBytes + capacity * sizeof(T), std::align_val_t{kAlignment});
    return new (memory) Block{1, capacity};
  }
  static void Free(Block* block) {
    block->~Block();
    ::operator delete(block, std::align_val_t{kAlignment});
  }
  static T* Elements(Block* block) {
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) + kHeaderBytes));
  }

  explicit MagicPoolSegment(Block* block) : block_(block) {}

  Block* block_;
};

// A growing array in copy-on-write segments. A copy costs one reference per segment, and a write
// copies the segment it touches only while another pool shares it.
//
// Most pools stay small (a tree of a few runs), so the first segment starts small and doubles, by
// moving its elements, until it reaches the size of the others.
//
// One pool is used by one thread at a time; its copies may be used on other threads.
// Indexes must lie in [0, count()).
template <typename T>
class MagicPool {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // The elements of a segment: 8 KiB of them, rounded down to a power of two.
  static constexpr size_t kSegmentSize = std::bit_floor(std::max<size_t>(8192 / sizeof(T), 1));
  // The elements that the first segment starts with: 256 bytes of them.
  static constexpr size_t kFirstSegmentSize =
      std::min(kSegmentSize, std::bit_floor(std::max<size_t>(256 / sizeof(T), 1)));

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

  // The reference stays valid across other writes, until the next append or until this pool is
  // copied or assigned to.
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
    if (count <= first_capacity_ || count == 0) return;
    if (first_capacity_ < kSegmentSize) {
      size_t capacity = std::max(first_capacity_ * 2, kFirstSegmentSize);
      while (capacity < std::min(count, kSegmentSize)) capacity *= 2;
      capacity = std::min(capacity, kSegmentSize);
      MagicPoolSegment<T> grown(capacity);
      if (!segments_.empty()) {
        std::memcpy(grown.mutable_data(), segments_[0].data(), count_ * sizeof(T));
        segments_[0] = std::move(grown);
      } else {
        segments_.push_back(std::move(grown));
      }
      first_capacity_ = capacity;
    }
    while (segments_.size() * kSegmentSize < count) segments_.emplace_back(kSegmentSize);
  }

  std::vector<MagicPoolSegment<T>> segments_;
  size_t count_ = 0;
  size_t first_capacity_ = 0;  // Of segments_[0], or 0 when there is none.
};

}  // namespace brevane::docs::core
