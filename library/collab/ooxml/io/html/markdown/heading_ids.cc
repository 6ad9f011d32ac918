/*
 * Turns heading text into link ids in two steps. HeadingSlug filters and lowers the text one code
 * point at a time, and HeadingIds::Next numbers a result that is already taken. An id depends on
 * the headings before it, so one HeadingIds must see a file's headings in text order.
 */
#include "collab/ooxml/io/html/markdown/heading_ids.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::ooxml::importer::markdown {
namespace {

bool Kept(UChar32 c) {
  if (c == '-' || c == '_' || c == ' ') return true;
  const int32_t mask = U_GET_GC_MASK(c);
  return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_PC_MASK)) != 0;
}

}  // namespace

std::string HeadingSlug(std::string_view text) {
  std::string slug;
  slug.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    // U8_NEXT has already moved `at` past the ill-formed bytes, so skipping them cannot stall the
    // loop.
    if (c < 0) continue;
    c = u_tolower(c);
    if (!Kept(c)) continue;
    if (c == ' ') c = '-';
    char encoded[U8_MAX_LENGTH];
    int32_t size = 0;
    U8_APPEND_UNSAFE(encoded, size, c);
    slug.append(encoded, static_cast<size_t>(size));
  }
  return slug;
}

std::string HeadingIds::Next(std::string_view text) {
  const std::string base = HeadingSlug(text);
  std::string id = base;
  while (taken_.contains(id)) id = base + "-" + std::to_string(++taken_[base]);
  // A numbered id is recorded like a plain one, so a later heading cannot take it again.
  taken_.emplace(id, 0);
  return id;
}

}  // namespace brevane::docs::ooxml::importer::markdown
