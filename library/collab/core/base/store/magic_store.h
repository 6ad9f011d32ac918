#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace brevane::docs::core {

class MagicStoreService;
class SlotMarks;

// The number under which a store keeps a value.
using Slot = int32_t;
inline constexpr Slot kNoSlot = -1;

// A handle on a store of values in numbered slots, without their type: see MagicStore.
//
// A new handle has a store of its own. A copy joins the same store and holds the same slots, at
// the cost of one bit per slot; from then on neither sees what the other sets or releases. A value
// never moves, and is destroyed as soon as no handle holds its slot; the number is then used again.
//
// One handle is used by one thread at a time; its copies may be used on other threads. Every slot
// passed in must be one that this handle holds.
class BasicMagicStore {
 public:
  using Deleter = void (*)(void*);
  using OwnedValue = std::unique_ptr<void, Deleter>;

  // Takes a reference so that a value passed in is moved once, into its place.
  template <typename T, typename Value = std::remove_cvref_t<T>>
  static OwnedValue Own(T&& value) {
    return {new Value(std::forward<T>(value)),
            [](void* owned) { delete static_cast<Value*>(owned); }};
  }
  // Takes a value already made in its place, which is not null.
  template <typename T>
  static OwnedValue Adopt(std::unique_ptr<T> value) {
    return {value.release(), [](void* owned) { delete static_cast<T*>(owned); }};
  }

  BasicMagicStore();
  BasicMagicStore(const BasicMagicStore& other);
  BasicMagicStore& operator=(const BasicMagicStore& other);
  ~BasicMagicStore();

  // Puts `value` into a slot that only this handle holds. All values of a store have one type.
  Slot SetValue(OwnedValue value);

  // Lets go of `slot`.
  void UnsetValue(Slot slot);

  // Takes no lock. Valid while this handle holds `slot`.
  const void* GetValue(Slot slot) const;

  // The value for changing in place, or null while another handle holds `slot` too.
  void* GetUnsharedValue(Slot slot);

 private:
  std::shared_ptr<MagicStoreService> service_;
  SlotMarks* user_;  // Owned by the service.
};

// A handle on a store of values of type T, with the contract of BasicMagicStore.
template <typename T>
class MagicStore {
 public:
  Slot SetValue(T value) { return store_.SetValue(BasicMagicStore::Own(std::move(value))); }
  void UnsetValue(Slot slot) { store_.UnsetValue(slot); }
  const T& GetValue(Slot slot) const { return *static_cast<const T*>(store_.GetValue(slot)); }

 private:
  BasicMagicStore store_;
};

}  // namespace brevane::docs::core
