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
  static Table* const table = new Table;
  const std::lock_guard lock(table->mutex);
  return table->slots[std::string(type)];
}

}  // namespace

void RegisterObservers(std::span<const ObserverHooks> table) {
  for (const ObserverHooks& hooks : table) {
    HookSlots& slots = SlotsOf(hooks.type);
    if (hooks.import_before) slots.import_before = hooks.import_before;
    if (hooks.import_after) slots.import_after = hooks.import_after;
    if (hooks.export_before) slots.export_before = hooks.export_before;
    if (hooks.export_after) slots.export_after = hooks.export_after;
  }
}

const HookSlots& HooksOf(std::string_view type) { return SlotsOf(type); }

}  // namespace brevane::docs::ooxml::rio
