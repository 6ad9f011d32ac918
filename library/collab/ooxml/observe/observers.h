// The type observers: hooks that the mapping runs around particular types, which translate
// package references, repair values and hand subtrees to the element handlers.
#pragma once

namespace brevane::docs::ooxml::observe {

// Registers all of them with the mapping. Call once before the first conversion; calling again
// changes nothing.
void RegisterTypeObservers();

}  // namespace brevane::docs::ooxml::observe
