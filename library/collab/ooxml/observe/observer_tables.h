// The rows of the observer table, one list per subject.
#pragma once

#include <span>

#include "collab/ooxml/rio/hooks/observer_hooks.h"

namespace brevane::docs::ooxml::observe {

using HookTable = std::span<const rio::ObserverHooks>;

// RegisterTypeObservers calls these in the order declared here. A new table must be added to its
// list too, or its hooks are never registered. The span owns no rows, so they must outlive the
// call.
HookTable RelationshipObservers();
HookTable BlipObservers();
HookTable DrawingIdObservers();
HookTable DrawingFallbackObservers();
HookTable VmlShapeOrderObservers();
HookTable ThemeObservers();
HookTable DrawingValueObservers();
HookTable ChartObservers();
HookTable FontObservers();
HookTable SlideMediaObservers();
HookTable SlideTimingObservers();
HookTable SheetObservers();
HookTable WordNumberingObservers();
HookTable WordRevisionObservers();
HookTable WordBindingObservers();

}  // namespace brevane::docs::ooxml::observe
