#include "collab/core/doc/field/base/switch_table.h"

#include <algorithm>
#include <utility>

namespace brevane::docs::core::doc::field {

bool FieldSwitches::ResolveSwitches() {
  bool valid = true;
  Switches::Map& others = others_.mutable_map();
  for (const SwitchRule& rule : table_) {
    const auto entry = others.find(rule.name);
    if (entry == others.end()) continue;
    if (std::optional<std::u16string> argument = rule.codec(entry->second)) {
      entry->second = std::move(*argument);
      accepted_.insert(others.extract(entry));
    } else if (rule.on_refusal == OnRefusal::kDrop) {
      others.erase(entry);
    } else {
      valid = false;
    }
  }
  return valid;
}

std::optional<std::u16string_view> FieldSwitches::Find(std::u16string_view name) const {
  const auto entry = accepted_.find(name);
  if (entry == accepted_.end()) return std::nullopt;
  return entry->second;
}

void FieldSwitches::Set(std::u16string_view name, std::u16string_view argument) {
  accepted_[std::u16string(name)] = argument;
}

void FieldSwitches::Write(Builder& builder) const {
  for (const SwitchRule& rule : table_) {
    if (const auto argument = Find(rule.name)) builder.AppendSwitch(rule.name, *argument);
  }
  builder.Append(others_.Encode());
}

void FieldSwitches::WriteMasked(Builder& builder) const {
  for (const SwitchRule& rule : table_) {
    const auto argument = Find(rule.name);
    if (!argument) continue;
    builder.AppendSwitch(rule.name, rule.mask ? rule.mask(*argument) : *argument);
  }
  for (const auto& [name, argument] : others_.map()) {
    // A private argument stays private when it was not accepted, though its form is then unknown.
    const auto rule = std::ranges::find(table_, name, &SwitchRule::name);
    const bool is_private = rule != table_.end() && rule->mask != nullptr;
    builder.AppendSwitch(name, is_private ? MaskText(argument) : argument);
  }
}

}  // namespace brevane::docs::core::doc::field
