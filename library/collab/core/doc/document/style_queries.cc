// The members of Document that look up styles and numberings.

#include <google/protobuf/map.h>

#include <algorithm>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {
namespace {

// The numbering id that turns numbering off.
constexpr std::string_view kZeroNumberingId = "0";

template <typename T>
using MapById = google::protobuf::Map<std::string, T>;

// The pointer leads into the map and holds only as long as the map is not changed.
template <typename T>
const T* FindById(const MapById<T>& map, const std::string& id) {
  const auto entry = map.find(id);
  return entry == map.end() ? nullptr : &entry->second;
}

// The order of a map differs from run to run, so the least id decides.
template <typename Predicate>
const model::CTStyleWml* FindStyle(const model::CTStyles& styles, Predicate matches) {
  // Points to the whole entry, as the id needed for the comparison is the key of the map and not
  // part of the result.
  const MapById<model::CTStyleWml>::value_type* found = nullptr;
  for (const auto& entry : styles.style()) {
    // Ids compare as text, so of two matches "10" and "9" the style "10" is returned.
    if (matches(entry.second) && (found == nullptr || entry.first < found->first)) found = &entry;
  }
  return found == nullptr ? nullptr : &found->second;
}

}  // namespace

const model::CTStyleWml* Document::GetStyleByID(const std::string& id) const {
  return FindById(styles().style(), id);
}

// The name must match exactly, case included. A style without a name does not match, even if the
// name asked for is empty.
const model::CTStyleWml* Document::GetStyleByName(std::string_view name) const {
  return FindStyle(styles(), [name](const model::CTStyleWml& style) {
    return style.has_name() && style.name().val().value() == name;
  });
}

// Several styles of one type may carry the default flag; the least id then decides, so repeated
// calls agree.
const model::CTStyleWml* Document::GetDefaultStyleByType(model::STStyleType type) const {
  return FindStyle(styles(), [type](const model::CTStyleWml& style) {
    return style.type() == type && style.default_keyword().value();
  });
}

// Goes from the numbering id to the number and from there to the abstract one that holds the
// levels. Null comes back if either is missing.
const model::CTAbstractNum* Document::GetAbstractNumByNumId(const std::string& num_id) const {
  const model::CTNum* num = FindById(numberings().num(), num_id);
  if (num == nullptr) return nullptr;
  return FindById(numberings().abstract_num(), num->abstract_num_id().val().value());
}

// True only if the paragraph's numbering exists and has the level that applies to it.
bool Document::HasNumbering(const model::CTPPr& paragraph) const {
  const std::string& style_id = paragraph.p_style().val().value();
  const model::CTStyleWml* style = paragraph.has_p_style() ? GetStyleByID(style_id) : nullptr;
  const model::CTNumPr& own = paragraph.num_pr();
  // Only the properties set on the style itself are read here. Without a style, the default
  // instance stands in, so the code below needs no null checks.
  const model::CTNumPr& inherited =
      style != nullptr ? style->p_pr().num_pr() : model::CTNumPr::default_instance();
  // The paragraph's own id goes first, so an own "0" turns off the numbering that the style would
  // give.
  const model::CTNumPr& named = own.has_num_id() ? own : inherited;
  if (!named.has_num_id() || named.num_id().val().value() == kZeroNumberingId) return false;
  const model::CTAbstractNum* levels = GetAbstractNumByNumId(named.num_id().val().value());
  if (levels == nullptr) return false;
  // Levels are keyed by their number as text: level 1 is looked up as "1".
  if (own.has_ilvl()) return levels->lvl().contains(std::to_string(own.ilvl().val().value()));

  // Without a level of its own, a paragraph has the one that its style's numbering ties to it.
  const model::CTAbstractNum* tied =
      inherited.has_num_id() ? GetAbstractNumByNumId(inherited.num_id().val().value()) : nullptr;
  // Suppose the paragraph names number 5, and its style names number 2, where level "1" refers
  // back to the style. The result is then true only if number 5 has a level "1" too. If the style
  // has no numbering, there is no tied level and the result is false.
  return tied != nullptr && std::ranges::any_of(tied->lvl(), [&](const auto& level) {
           return level.second.p_style().val().value() == style_id &&
                  levels->lvl().contains(level.first);
         });
}

}  // namespace brevane::docs::core::doc
