// The switches and paths that a job hands to an importer or exporter by name.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace brevane::docs::ooxml {

// Named texts. A plain value is the text under the empty name.
struct MetaValue {
  MetaValue() = default;
  explicit MetaValue(std::string_view text) { entries.emplace("", text); }

  // Empty when there is no such entry.
  std::string_view Get(std::string_view name = "") const;

  friend bool operator==(const MetaValue&, const MetaValue&) = default;

  std::map<std::string, std::string, std::less<>> entries;
};

class Meta {
 public:
  Meta() = default;
  Meta(std::initializer_list<std::pair<std::string_view, MetaValue>> values);

  // A key that is present keeps its first value.
  void AddMeta(std::string_view key, MetaValue value);
  void RemoveMeta(std::string_view key);
  bool HasMeta(std::string_view key) const { return metas_.contains(key); }
  // The value of the empty text for an absent key.
  MetaValue GetMeta(std::string_view key) const;

 private:
  std::map<std::string, MetaValue, std::less<>> metas_;
};

using DefaultMeta = Meta;

}  // namespace brevane::docs::ooxml
