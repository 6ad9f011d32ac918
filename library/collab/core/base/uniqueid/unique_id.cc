/*
 * Draws identifiers character by character from a fixed alphabet, using a generator that each
 * thread seeds for itself on its first draw and then keeps.
 */
#include "collab/core/base/uniqueid/unique_id.h"

#include <unistd.h>

#include <chrono>
#include <random>
#include <string_view>

namespace brevane::docs::core::uniqueid {
namespace {

// Seeded with 128 bits: with 32, two of some 77,000 jobs would likely draw the very same ids.
std::mt19937& Generator() {
  // One generator per thread, so drawing needs no lock.
  thread_local std::mt19937 generator = [] {
    std::seed_seq seeds{GenerateSeed(), GenerateSeed(), GenerateSeed(), GenerateSeed()};
    return std::mt19937(seeds);
  }();
  return generator;
}

char DrawFrom(std::string_view alphabet) {
  // Both bounds are inclusive, hence the - 1; the alphabet must not be empty.
  return alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(Generator())];
}

std::string DrawText(std::string_view alphabet, size_t length) {
  std::string text(length, '\0');
  for (char& c : text) c = DrawFrom(alphabet);
  return text;
}

}  // namespace

uint32_t GenerateSeed() {
  uint32_t random = 0;
  // A zero leaves the clock unchanged in the XOR below.
  if (getentropy(&random, sizeof random) != 0) random = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits of the microsecond count.
  return random ^ static_cast<uint32_t>(now / std::chrono::microseconds(1));
}

std::string GenerateUniqueId(size_t length) {
  return DrawText("0123456789abcdefghijklmnopqrstuvwxyz", length);
}

std::string GenerateRandomId() { return GenerateUniqueId(6); }

std::string GenerateFixedLengthRandomId(size_t length) { return DrawText("0123456789", length); }

std::string GenerateUuid() {
  std::string uuid = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  for (char& c : uuid) {
    if (c == 'x') c = DrawFrom("0123456789ABCDEF");
    // A digit just drawn for an x is never a y, so it is not drawn again.
    if (c == 'y') c = DrawFrom("89AB");
  }
  return uuid;
}

}  // namespace brevane::docs::core::uniqueid
