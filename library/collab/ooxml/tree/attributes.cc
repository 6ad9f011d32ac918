/*
 * Edits a list of name and value texts packed into one string, each text behind its length. Set
 * tries Insert first and otherwise swaps the bytes of the whole record through Replace; Erase is
 * the same swap with nothing put in. Records are found by walking from the front, so lookups and
 * size() take time linear in the list.
 */
#include "collab/ooxml/tree/attributes.h"

#include <algorithm>
#include <functional>

namespace brevane::docs::ooxml {

Attributes::Attributes(std::initializer_list<Attribute> attributes) {
  for (const Attribute& attribute : attributes) Set(attribute.name, attribute.value);
}

void Attributes::Set(std::string_view name, std::string_view value) {
  if (Insert(name, value)) return;
  // The new record is built in a list of its own, so value is copied out before packed_ changes
  // and may itself be a view into packed_.
  Attributes replacement;
  replacement.Append(name, value);
  Replace(name, replacement.packed_);
}

bool Attributes::Insert(std::string_view name, std::string_view value) {
  if (Contains(name)) return false;
  Append(name, value);
  return true;
}

void Attributes::Append(std::string_view name, std::string_view value) {
  if (name.size() >= kLongText || value.size() >= kLongText) [[unlikely]] {
    if (Holds(name) || Holds(value)) {
      // Growing would move the very text that is being appended.
      return Append(std::string(name), std::string(value));
    }
    AppendText(name);
    AppendText(value);
    return;
  }
  // Both texts are copied out first, so they may lie in `packed_`, and appended with one growth:
  // elements are read by the million.
  char record[2 * kLongText];
  // Both sizes are at most 254 here, so a record takes at most 1 + 254 + 1 + 254 = 510 bytes, just
  // what the buffer holds.
  char* out = record;
  *out++ = static_cast<char>(name.size());
  out = std::ranges::copy(name, out).out;
  *out++ = static_cast<char>(value.size());
  out = std::ranges::copy(value, out).out;
  packed_.append(record, static_cast<size_t>(out - record));
}

bool Attributes::Erase(std::string_view name) { return Replace(name, ""); }

size_t Attributes::size() const {
  return static_cast<size_t>(std::ranges::distance(begin(), end()));
}

void Attributes::AppendText(std::string_view text) {
  const size_t size = text.size();
  // 254 is the longest size that fits in the one byte; 255 already takes the long form, as that
  // byte value is the marker.
  packed_.push_back(static_cast<char>(std::min<size_t>(size, kLongText)));
  if (size >= kLongText) packed_.append(reinterpret_cast<const char*>(&size), sizeof size);
  packed_.append(text);
}

bool Attributes::Holds(std::string_view text) const {
  // std::less orders pointers into unrelated strings too, where the built-in comparison promises
  // nothing.
  const std::less<const char*> before;
  return !before(text.data(), begin().position_) && before(text.data(), end().position_);
}

bool Attributes::Replace(std::string_view name, std::string_view packed) {
  const Iterator found = std::ranges::find(*this, name, &Attribute::name);
  if (found == end()) return false;
  const auto offset = static_cast<size_t>(found.position_ - packed_.data());
  const auto size = static_cast<size_t>(std::ranges::next(found).position_ - found.position_);
  packed_.replace(offset, size, packed);
  return true;
}

}  // namespace brevane::docs::ooxml
