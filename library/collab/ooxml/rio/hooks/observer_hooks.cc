/*
 * Keeps the observer hooks of the whole process in a map from type name to atomic slots, and
 * counts registrations so that callers can tell when what they learnt is out of date.
 */
#include "collab/ooxml/rio/hooks/observer_hooks.h"

#include <map>
#include <mutex>
#include <string>

namespace brevane::docs::ooxml::rio {
namespace {

HookSlots& SlotsOf(std::string_view type) {
  struct Table {
    std::mutex mutex;
    std::map<std::string, HookSlots> slots;
  };
  // Never freed, and map nodes do not move, so a returned reference outlives the lock and later
  // insertions.
  static Table* const table = new Table;
  const std::lock_guard lock(table->mutex);
  return table->slots[std::string(type)];
}

std::atomic<uint64_t> generation{0};

}  // namespace

void RegisterObservers(std::span<const ObserverHooks> table) {
  for (const ObserverHooks& hooks : table) {
    HookSlots& slots = SlotsOf(hooks.type);
    if (hooks.import_before) slots.import_before = hooks.import_before;
    if (hooks.import_after) slots.import_after = hooks.import_after;
    if (hooks.export_before) slots.export_before = hooks.export_before;
    if (hooks.export_after) slots.export_after = hooks.export_after;
  }
  // Raised after the stores, so whoever reads the new number also sees the new hooks.
  generation.fetch_add(1, std::memory_order_acq_rel);
}

const HookSlots& HooksOf(std::string_view type) { return SlotsOf(type); }

uint64_t HooksGeneration() { return generation.load(std::memory_order_acquire); }

}  // namespace brevane::docs::ooxml::rio
