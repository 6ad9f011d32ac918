// The list numbering of one HTML import, from three sources: nested ol and ul elements, the
// "mso-list" properties of paragraphs that office applications save, and the "@list" rules of a
// page's style sheets. It produces the numbering part at the end of the import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/io/html/manager/list_levels.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::html {

enum class NumListType : int32_t { kOrderedList = 0, kUnorderedList = 1 };

// The suffix of the list key of a list style named by "mso-list" or by a style sheet.
inline constexpr std::string_view kGlobalListStyleSuffix = "cssGlobalListStyle";

// A numbering has nine levels, ilvl 0 to 8; lists nested deeper share the last one.
inline constexpr int32_t kMaxListLevel = 8;

class NumberingManager {
 public:
  // One per entered list, innermost last.
  struct NestListInfo {
    NumListType list_type = NumListType::kUnorderedList;
    // Depth within the current run of directly nested ordered lists; -1 inside a ul.
    int32_t ol_depth = -1;
    // The 0-based nesting depth; the ilvl of the list's items is this, at most kMaxListLevel.
    int32_t depth = -1;
    // The list's own "list-style-type" or "type"; empty for its kind's default. A list does not
    // take the enclosing list's, as in a browser.
    std::string list_style;
    // The numbering id of the outermost ordered list of the current run; empty inside a ul.
    std::string list_id;
  };

  explicit NumberingManager(std::shared_ptr<GlobalIDResolver> id_resolver)
      : id_resolver_(std::move(id_resolver)) {}

  // The numbering instance of `key`, made with a numbering of its own when missing: a new one
  // draws two ids, its own and then its abstract numbering's.
  std::shared_ptr<model::CTNum> MutableNum(const std::string& key);
  // The instance of the list style `name`, under `name` + kGlobalListStyleSuffix.
  std::shared_ptr<model::CTNum> MutableGlobalNum(const std::string& name) {
    return MutableNum(name + std::string(kGlobalListStyleSuffix));
  }
  bool HasNum(const std::string& key) const { return nums_.contains(key); }
  // A new instance over the levels of `num_id`'s that numbers its `level` from `start`, as an
  // item of its own value numbers itself and the items after it; the current list goes on in it.
  // Its id, or `num_id` when that is not registered.
  std::string RestartedNum(const std::string& num_id, int32_t level, int32_t start);
  // Whether the numbering of `key` defines the 1-based `level`. Pages may number a deeper level
  // before a shallower one, so this asks for the level itself, not for as many levels.
  bool HasLvl(const std::string& key, int32_t level) const;

  // Appends a level read from the "@list name:levelN" rule of a style sheet; nothing when
  // `level_text` is no number above 0.
  void InsertAbstractLvlByGlobalStyle(const std::string& name, const std::string& level_text,
                                      const std::shared_ptr<core::css::CssAttr>& attr);
  // Appends a level read from a paragraph's own CSS; nothing for a level below 1.
  void InsertAbstractLvlStyle(const std::string& name, int32_t level, CssPropertyMap properties);

  // Enters a list of `type` in the numbering `num_id` and returns the level of the new depth,
  // made when missing in `list_style`, the list's own (empty for its kind's default); null when
  // `num_id` is not registered.
  LvlPtr EnterNumList(NumListType type, const std::string& num_id, const std::string& list_style);
  // Enters an ordered list that goes on a level deeper in `num_id`, the numbering of the ordered
  // list around it, as EnterNumList does. When an earlier list at this depth made the level in
  // another style, the list takes a numbering of its own instead, whose id `num_id` becomes and
  // which the lists nested in it go on in.
  LvlPtr EnterNestedOrderedList(std::string& num_id, const std::string& list_style);
  void LeaveNumList();
  // Re-types the level of the current depth and makes `list_style` the one in force.
  void UpdateTopNestListInfo(const std::string& num_id, const std::string& list_style);
  // The level of the current depth in `num_id`, making the missing ones; null when `num_id` is
  // not registered.
  LvlPtr MutableAbstractLvl(const std::string& num_id);
  LvlPtr CreateAbstractLvlByLevel(int32_t level) const;
  const NestListInfo* TopNestListInfo() const {
    return nest_list_infos_.empty() ? nullptr : &nest_list_infos_.back();
  }

  // A new numbering part of everything registered. Within one numbering, the first level of an
  // ilvl wins.
  std::shared_ptr<model::CTNumbering> ToPBData() const;
  size_t size() const { return nums_.size(); }

 private:
  std::vector<LvlPtr>* LevelsOf(const std::string& num_id);
  const std::vector<LvlPtr>* LevelsOfKey(const std::string& key) const;

  std::unordered_map<std::string, std::shared_ptr<model::CTNum>> nums_;
  std::unordered_map<std::string, std::string> num_abstract_ids_;
  std::unordered_map<std::string, std::vector<LvlPtr>> abstract_lvls_;
  std::deque<NestListInfo> nest_list_infos_;
  std::shared_ptr<GlobalIDResolver> id_resolver_;
};

// The text of an "mso-level-text" value: quotes dropped and CSS escapes read, so that "\F0B7"
// is U+F0B7 and "%1\." is "%1.".
std::string ReadMsoLevelText(std::string_view value);

}  // namespace brevane::docs::ooxml::importer::html
