/*
 * Keeps named values in ordered maps, where a missing name gives an empty result, not an error.
 */
#include "collab/ooxml/package/meta.h"

namespace brevane::docs::ooxml {

// The view points into this object's entry and must not outlive it.
std::string_view MetaValue::Get(std::string_view name) const {
  const auto found = entries.find(name);
  return found == entries.end() ? std::string_view() : found->second;
}

Meta::Meta(std::initializer_list<std::pair<std::string_view, MetaValue>> values) {
  for (const auto& [key, value] : values) AddMeta(key, value);
}

void Meta::AddMeta(std::string_view key, MetaValue value) { metas_.emplace(key, std::move(value)); }

void Meta::RemoveMeta(std::string_view key) {
  if (const auto found = metas_.find(key); found != metas_.end()) metas_.erase(found);
}

MetaValue Meta::GetMeta(std::string_view key) const {
  const auto found = metas_.find(key);
  // This holds one entry, so it is unequal to a default MetaValue, which has none.
  return found == metas_.end() ? MetaValue("") : found->second;
}

}  // namespace brevane::docs::ooxml
