/*
 * Checks that each copy of a HeapOptional owns its value, and that assigning, moving, emplacing
 * and resetting leave the expected one.
 */
#include "collab/core/base/container/heap_optional.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace brevane::docs::core {
namespace {

TEST(HeapOptionalTest, BehavesAsAnOptionalWithDeepCopies) {
  HeapOptional<std::string> empty;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(HeapOptional<std::string>(empty).has_value());

  HeapOptional<std::string> held;
  held = std::string("first");
  HeapOptional<std::string> copy = held;
  *copy += " changed";
  EXPECT_EQ(*held, "first");
  EXPECT_EQ(*copy, "first changed");

  copy = held;  // Assigning a held value over another.
  EXPECT_EQ(*copy, "first");
  // Assigning an empty one drops the value held, as with std::optional.
  copy = empty;
  EXPECT_FALSE(copy);

  HeapOptional<std::string> moved = std::move(held);
  // Still "first", as the change above went to the copy's own string.
  EXPECT_EQ(moved->size(), 5U);
  moved.emplace() = "second";
  EXPECT_EQ(*moved, "second");
  moved.reset();
  EXPECT_FALSE(moved.has_value());
}

}  // namespace
}  // namespace brevane::docs::core
