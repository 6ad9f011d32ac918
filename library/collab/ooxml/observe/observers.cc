/*
 * Gathers the hook tables of all subjects and registers them with the mapping, one table after
 * another in a fixed order.
 */
#include "collab/ooxml/observe/observers.h"

#include <mutex>

#include "collab/ooxml/observe/observer_tables.h"

namespace brevane::docs::ooxml::observe {

void RegisterTypeObservers() {
  static std::once_flag registered;
  // Threads that arrive during the first call wait here until it has finished, so none returns
  // with tables half registered.
  std::call_once(registered, [] {
    for (const HookTable table :
         {RelationshipObservers(), BlipObservers(), DrawingIdObservers(),
          DrawingFallbackObservers(), VmlShapeOrderObservers(), ThemeObservers(),
          DrawingValueObservers(), ChartObservers(), FontObservers(), SlideMediaObservers(),
          SlideTimingObservers(), SheetObservers(), WordNumberingObservers(),
          WordRevisionObservers(), WordBindingObservers()}) {
      rio::RegisterObservers(table);
    }
  });
}

}  // namespace brevane::docs::ooxml::observe
