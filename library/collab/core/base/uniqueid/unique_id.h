// Random identifiers for new objects. They are unique by chance alone and must not serve as
// secrets. Any thread may call these functions; none of them fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brevane::docs::core::uniqueid {

// A value of the system's random source mixed with the clock, or the clock alone without one.
uint32_t GenerateSeed();

// `length` characters of 0-9 and a-z.
std::string GenerateUniqueId(size_t length);

// Six characters of 0-9 and a-z.
std::string GenerateRandomId();

// `length` decimal digits; the first may be 0.
std::string GenerateFixedLengthRandomId(size_t length);

// A version-4 UUID in upper case, without braces.
std::string GenerateUuid();

}  // namespace brevane::docs::core::uniqueid
