#include "collab/core/doc/field/base/switches.h"

#include <utility>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::doc::field {
namespace {

bool IsSwitchName(std::u16string_view word) { return word.starts_with(u'\\'); }

}  // namespace

bool Switches::Decode(Words words) {
  switch_map_.clear();
  valid_ = true;
  for (size_t i = 0; i < words.size(); ++i) {
    if (!IsSwitchName(words[i])) {
      valid_ = false;
      continue;
    }
    std::u16string name = ToLowerAscii(WellFormedOrEmpty(words[i]));
    const bool has_argument = i + 1 < words.size() && !IsSwitchName(words[i + 1]);
    switch_map_[std::move(name)] = has_argument ? words[++i] : std::u16string_view();
  }
  return valid_;
}

std::u16string Switches::Encode() const {
  Builder builder;
  for (const auto& [name, argument] : switch_map_) builder.AppendSwitch(name, argument);
  return builder.U16String();
}

}  // namespace brevane::docs::core::doc::field
