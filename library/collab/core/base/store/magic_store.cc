#include "collab/core/base/store/magic_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <list>
#include <mutex>
#include <vector>

namespace brevane::docs::core {

// The slots that one user of a store holds, a bit each.
class SlotMarks {
 public:
  bool Has(Slot slot) const { return Word(slot) < words_.size() && words_[Word(slot)] & Bit(slot); }

  void Set(Slot slot) {
    if (Word(slot) >= words_.size()) words_.resize(Word(slot) + 1);
    words_[Word(slot)] |= Bit(slot);
  }

  void Clear(Slot slot) { words_[Word(slot)] &= ~Bit(slot); }

  void ClearAll(const SlotMarks& other) {
    const size_t common = std::min(words_.size(), other.words_.size());
    for (size_t i = 0; i < common; ++i) words_[i] &= ~other.words_[i];
  }

  template <typename Visitor>
  void ForEach(Visitor visit) const {
    for (size_t i = 0; i < words_.size(); ++i) {
      for (uint64_t rest = words_[i]; rest != 0; rest &= rest - 1) {
        visit(static_cast<Slot>(i * kWordBits) + std::countr_zero(rest));
      }
    }
  }

 private:
  static constexpr size_t kWordBits = 64;

  static size_t Word(Slot slot) { return static_cast<size_t>(slot) / kWordBits; }
  static uint64_t Bit(Slot slot) { return uint64_t{1} << static_cast<size_t>(slot) % kWordBits; }

  std::vector<uint64_t> words_;
};

// What the handles on one store share: the values, and which user holds which slot.
class MagicStoreService {
 public:
  SlotMarks* NewUser() {
    const std::lock_guard lock(mutex_);
    return &users_.emplace_back();
  }

  SlotMarks* CopyUser(const SlotMarks* from) {
    const std::lock_guard lock(mutex_);
    return &users_.emplace_back(*from);
  }

  void RemoveUser(SlotMarks* user) {
    const std::lock_guard lock(mutex_);
    SlotMarks released = std::move(*user);
    users_.remove_if([user](const SlotMarks& marks) { return &marks == user; });
    FullGC(std::move(released));
  }

  Slot SetValue(SlotMarks* user, BasicMagicStore::OwnedValue value) {
    const std::lock_guard lock(mutex_);
    const Slot slot = TakeFreeSlot();
    user->Set(slot);
    deleter_ = value.get_deleter();
    At(slot).value = value.release();
    return slot;
  }

  void UnsetValue(SlotMarks* user, Slot slot) {
    const std::lock_guard lock(mutex_);
    user->Clear(slot);
    LiteGC(slot);
  }

  bool IsShared(Slot slot) {
    const std::lock_guard lock(mutex_);
    return CountHolders(slot) > 1;
  }

  // Needs no lock: cells never move, and the cell of a slot is not written while a user holds it.
  void* GetValue(Slot slot) const { return At(slot).value; }

 private:
  union Cell {
    void* value;
    Slot next_free;
  };

  // Block b has kFirstBlockSize << b cells, so a table of fixed size reaches every slot. Most
  // stores stay small, so the pointers to the first blocks lie here and the rest in a table made
  // when a store first outgrows them, which never moves either.
  static constexpr int kFirstBlockBits = 4;
  static constexpr uint32_t kFirstBlockSize = 1U << kFirstBlockBits;
  static constexpr size_t kBlockCount = 32 - kFirstBlockBits;
  static constexpr size_t kNearBlockCount = 3;
  using Blocks = std::unique_ptr<Cell[]>;

  static uint32_t BlockOf(Slot slot) {
    const uint32_t blocks_spanned = (static_cast<uint32_t>(slot) >> kFirstBlockBits) + 1;
    return static_cast<uint32_t>(std::bit_width(blocks_spanned)) - 1;
  }

  Cell& At(Slot slot) const {
    const uint32_t block = BlockOf(slot);
    const uint32_t first_slot = (kFirstBlockSize << block) - kFirstBlockSize;
    const Blocks& cells =
        block < kNearBlockCount ? near_blocks_[block] : far_blocks_[block - kNearBlockCount];
    return cells[static_cast<uint32_t>(slot) - first_slot];
  }

  Slot TakeFreeSlot() {
    if (first_free_ != kNoSlot) return std::exchange(first_free_, At(first_free_).next_free);
    const uint32_t block = BlockOf(slot_count_);
    if (block >= kNearBlockCount && !far_blocks_) {
      far_blocks_ = std::make_unique<Blocks[]>(kBlockCount - kNearBlockCount);
    }
    Blocks& cells =
        block < kNearBlockCount ? near_blocks_[block] : far_blocks_[block - kNearBlockCount];
    if (!cells) cells = std::make_unique_for_overwrite<Cell[]>(kFirstBlockSize << block);
    return slot_count_++;
  }

  int CountHolders(Slot slot) const {
    int holders = 0;
    for (const SlotMarks& user : users_) holders += user.Has(slot) ? 1 : 0;
    return holders;
  }

  // Collects one released slot unless a user still holds it.
  void LiteGC(Slot released) {
    if (CountHolders(released) == 0) Collect(released);
  }

  // The same for all the slots of a user that left.
  void FullGC(SlotMarks released) {
    for (const SlotMarks& user : users_) released.ClearAll(user);
    released.ForEach([this](Slot slot) { Collect(slot); });
  }

  void Collect(Slot slot) {
    deleter_(At(slot).value);
    At(slot).next_free = std::exchange(first_free_, slot);
  }

  std::mutex mutex_;
  std::array<Blocks, kNearBlockCount> near_blocks_;
  std::unique_ptr<Blocks[]> far_blocks_;  // kBlockCount - kNearBlockCount of them.
  std::list<SlotMarks> users_;
  BasicMagicStore::Deleter deleter_ = nullptr;
  Slot slot_count_ = 0;
  Slot first_free_ = kNoSlot;
};

BasicMagicStore::BasicMagicStore()
    : service_(std::make_shared<MagicStoreService>()), user_(service_->NewUser()) {}

BasicMagicStore::BasicMagicStore(const BasicMagicStore& other)
    : service_(other.service_), user_(service_->CopyUser(other.user_)) {}

BasicMagicStore& BasicMagicStore::operator=(const BasicMagicStore& other) {
  BasicMagicStore copy(other);
  std::swap(service_, copy.service_);
  std::swap(user_, copy.user_);
  return *this;
}

BasicMagicStore::~BasicMagicStore() { service_->RemoveUser(user_); }

Slot BasicMagicStore::SetValue(OwnedValue value) {
  return service_->SetValue(user_, std::move(value));
}

void BasicMagicStore::UnsetValue(Slot slot) { service_->UnsetValue(user_, slot); }

const void* BasicMagicStore::GetValue(Slot slot) const { return service_->GetValue(slot); }

void* BasicMagicStore::GetUnsharedValue(Slot slot) {
  return service_->IsShared(slot) ? nullptr : service_->GetValue(slot);
}

}  // namespace brevane::docs::core
