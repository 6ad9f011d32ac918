/*
 * Tests how long stored values live when several handles share a store. Values are shared pointers
 * watched through weak ones, so a test sees the moment of destruction without delaying it. The
 * cases release slots one by one, by destroying a handle and by assigning over it, and then check
 * that growth moves nothing.
 */
#include "collab/core/base/store/magic_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace brevane::docs::core {
namespace {

using Store = MagicStore<std::shared_ptr<int>>;

// A stored value, and a way to see whether it has been destroyed.
struct Watched {
  Watched(Store& store, int number)
      : slot(store.SetValue(std::make_shared<int>(number))), value(store.GetValue(slot)) {}

  // Must stay declared before `value`, whose initializer reads the store through this slot.
  Slot slot;
  std::weak_ptr<int> value;
};

TEST(MagicStoreTest, ValueGoesWithItsLastHolderAndItsSlotIsUsedAgain) {
  Store store;
  const Watched first(store, 1);
  Store copy = store;

  store.UnsetValue(first.slot);
  // The copy still holds the first slot, so its number is not free yet.
  EXPECT_NE(Watched(store, 2).slot, first.slot);
  EXPECT_EQ(*copy.GetValue(first.slot), 1);

  copy.UnsetValue(first.slot);
  EXPECT_TRUE(first.value.expired());
  // The last release put the number on the free list, which is used before any new number.
  EXPECT_EQ(Watched(store, 3).slot, first.slot);
}

TEST(MagicStoreTest, LeavingDestroysWhatOnlyThatHandleHeld) {
  std::optional<Store> source(std::in_place);
  const Watched shared(*source, 1);
  std::optional<Store> copy = source;
  const Watched of_source(*source, 2);
  const Watched of_copy(*copy, 3);

  // Only slots that no remaining handle has marked are collected: the second value goes, the
  // shared one stays.
  source.reset();
  EXPECT_TRUE(of_source.value.expired());
  EXPECT_EQ(*copy->GetValue(shared.slot), 1);

  copy.reset();
  EXPECT_TRUE(shared.value.expired());
  EXPECT_TRUE(of_copy.value.expired());
}

TEST(MagicStoreTest, AssignmentTradesTheOldSlotsForThoseOfTheSource) {
  Store source;
  const Watched kept(source, 1);
  Store stranger;
  Store sibling = source;
  // One target has a store of its own, the other already shares that of the source; both must drop
  // their old value.
  for (Store* target : {&stranger, &sibling}) {
    const Watched dropped(*target, 2);
    *target = source;
    EXPECT_TRUE(dropped.value.expired());
    EXPECT_EQ(*target->GetValue(kept.slot), 1);
  }

  const Watched own(source, 3);
  // In a self-assignment the new user joins before the old one leaves, so the slot is never
  // without a holder.
  source = std::as_const(source);
  EXPECT_FALSE(own.value.expired());
}

TEST(MagicStoreTest, ValuesStayInPlaceWhileTheStoreGrows) {
  MagicStore<int> store;
  const int* const first = &store.GetValue(store.SetValue(0));
  // Nothing is released, so slots count up from 0. Those from 112 (16 + 32 + 64) on lie in blocks
  // reached through the far table.
  for (int i = 1; i < 5000; ++i) ASSERT_EQ(store.SetValue(i), i);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(store.GetValue(i), i);
  EXPECT_EQ(&store.GetValue(0), first);
}

}  // namespace
}  // namespace brevane::docs::core
