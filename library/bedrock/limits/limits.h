// Every limit that the program puts on its input, each with its reason. A limit answers a failure
// that somebody reproduced, and is an absolute budget: ratios are known to refuse real files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brevane::docs::limits {

// ---- Text and JSON ----

// ---- Files and archives ----

// ---- XML and packages ----

// ---- Documents ----

}  // namespace brevane::docs::limits
