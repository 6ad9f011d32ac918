// The switches of a field kind, said as data: one table reads, writes and masks them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "collab/core/doc/field/base/switch_codecs.h"
#include "collab/core/doc/field/base/switches.h"
#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {

// What becomes of a switch whose argument its codec refuses.
enum class OnRefusal {
  kInvalidate,  // The field is invalid; the switch is written back as it came, among the unknown.
  kDrop,        // The switch is forgotten.
};

struct SwitchRule {
  std::u16string_view name;
  Codec* codec = AsWord;
  Mask* mask = nullptr;  // Null for an argument that is not private.
  OnRefusal on_refusal = OnRefusal::kInvalidate;
};

// The rules of one kind, in the order in which its switches are written.
using SwitchTable = std::span<const SwitchRule>;

// The switches of one field: those that its table accepted, and the others, which are carried.
class FieldSwitches {
 public:
  explicit FieldSwitches(SwitchTable table) : table_(table) {}

  // Takes the switches in `words` without interpreting them. False when there is a stray word.
  bool Decode(Words words) { return others_.Decode(words); }

  // Reads the decoded switches that the table knows. False when one of them invalidates the field.
  bool ResolveSwitches();

  // The argument of an accepted switch, as it is written back.
  std::optional<std::u16string_view> Find(std::u16string_view name) const;

  // `name` must be in the table. The argument is written as it stands.
  void Set(std::u16string_view name, std::u16string_view argument);

  const Switches& others() const { return others_; }

  // Both write the accepted switches in the order of the table, then the others by name.
  void Write(Builder& builder) const;
  void WriteMasked(Builder& builder) const;

 private:
  SwitchTable table_;
  Switches::Map accepted_;
  Switches others_;
};

}  // namespace brevane::docs::core::doc::field
