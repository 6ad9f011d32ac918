/*
 * Looks up colour conditions by column and matches text against the set of values that repeated
 * appends have gathered for a column.
 */
#include "collab/core/sheet/filter/filter_condition.h"

namespace brevane::docs::core::sheet {

std::optional<ColorFilterInfo> ColorFilter::GetColorFilterInfo(int64_t column) const {
  const auto found = conditions.find(column);
  if (found == conditions.end()) return std::nullopt;
  return found->second;
}

bool TextFilter::Check(int64_t column, const std::string& text) const {
  const auto found = conditions.find(column);
  return found != conditions.end() && found->second.contains(text);
}

void TextFilter::AppendCondition(int column, const model::CTFilters& filters) {
  // An empty list must not create an entry, so a column that brings just a blank flag stays out of
  // the map.
  if (!filters.filter().empty()) {
    StringSet& values = conditions[column];
    for (const model::CTFilter& filter : filters.filter()) values.emplace(filter.val().value());
  }
  has_blank_property = has_blank_property || filters.blank().value();
}

}  // namespace brevane::docs::core::sheet
