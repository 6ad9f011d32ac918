#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {

// The switches of one instruction. A word that begins with a backslash names a switch, and the next
// word, unless it names a switch too, is its argument.
class Switches {
 public:
  // From the name, with its backslash and in lower case, to the argument (empty if there is none).
  using Map = std::map<std::u16string, std::u16string, std::less<>>;

  Switches() = default;
  explicit Switches(std::u16string_view text) { Decode(text); }
  explicit Switches(Words words) { Decode(words); }

  // Replaces the set; the last switch of a name wins. Returns false when a word is neither a name
  // nor an argument, but still reads the switches around it.
  bool Decode(Words words);
  bool Decode(std::u16string_view text) { return Decode(StrSplitSkipEmpty(text)); }

  // The switches as text, sorted by name.
  std::u16string Encode() const;

  // The answer of the last Decode.
  bool valid() const { return valid_; }
  const Map& map() const { return switch_map_; }
  Map& mutable_map() { return switch_map_; }

  // Validity is not compared.
  bool operator==(const Switches& other) const { return switch_map_ == other.switch_map_; }

 private:
  Map switch_map_;
  bool valid_ = false;
};

}  // namespace brevane::docs::core::doc::field
