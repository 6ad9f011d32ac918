/*
 * Keeps numbering instances by list key and links each instance id to an abstract numbering id,
 * which in turn owns a vector of levels. HTML lists push an entry on a stack when entered and pop
 * it when left, and the top entry's depth and style decide which level is fetched or made. Style
 * rules bypass the stack and append levels straight to the numbering of their named list style.
 * Several instances may share one abstract numbering, so a change to a level shows in all of them.
 * ToPBData copies everything into one message and leaves the collected state as it was.
 */
#include "collab/ooxml/io/html/manager/numbering_manager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/measure/measure.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

// The key of an instance that numbers a list from one of its items' values.
constexpr std::string_view kRestartedKeyPrefix = "restartedAt";

// The key of an instance that numbers a nested list in a style of its own.
constexpr std::string_view kOwnStyleKeyPrefix = "ownStyleAt";

// Whether two levels show one list style: one number format and, for bullets, one bullet.
bool ShowSameStyle(const model::CTLvlWml& a, const model::CTLvlWml& b) {
  // For number formats the level text is left out of the comparison, so two decimal levels match
  // whatever their texts are. Two bullet levels match only when their bullet texts are equal too.
  return a.num_fmt().val() == b.num_fmt().val() &&
         (a.num_fmt().val() != model::STNumberFormat_bullet ||
          a.lvl_text().val().value() == b.lvl_text().val().value());
}

// The value text of a property, or nothing when the rule or element lacks it.
using PropertyText = std::function<std::optional<std::string>(std::string_view name)>;

model::STNumberFormat OfficeListFormat(const std::string& value) {
  // The map is allocated once and never destroyed, so no destructor runs for it at exit. Its
  // string_view keys point at literals, which live as long as the program.
  static const auto* kFormats = new std::unordered_map<std::string_view, model::STNumberFormat>{
      {"number", model::STNumberFormat_decimal},
      {"alpha-lower", model::STNumberFormat_lowerLetter},
      {"roman-lower", model::STNumberFormat_lowerRoman},
      {"chinese-counting-thousand", model::STNumberFormat_chineseCountingThousand},
      {"alpha-upper", model::STNumberFormat_upperLetter},
      {"roman-upper", model::STNumberFormat_upperRoman},
      {"bullet", model::STNumberFormat_bullet},
      {"lower-alpha", model::STNumberFormat_lowerLetter},
      {"lower-roman", model::STNumberFormat_lowerRoman},
  };
  const auto found = kFormats->find(value);
  // A value outside the table numbers in decimal, the same format that NewLevel starts with.
  return found == kFormats->end() ? model::STNumberFormat_decimal : found->second;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A level text that is one character of a symbol font's private area (U+F000 to U+F0FF), as
// office applications write bullets.
bool IsSymbolFontBullet(const std::string& text) {
  // A character beyond U+FFFF takes two UTF-16 units and an empty text takes none, so the size
  // test turns both away before units[0] is read.
  const std::u16string units = lexconv::ToU16String(text);
  return units.size() == 1 && units[0] >= 0xF000 && units[0] <= 0xF0FF;
}

// The parts that both kinds of level rule share: the format, the level text and its alignment.
void ApplyFormatRules(model::CTLvlWml& lvl, const PropertyText& text) {
  // A property that is absent leaves the level as NewLevel made it, so a rule that names only a
  // format keeps the "%N." text.
  if (auto value = text("mso-level-number-format")) {
    lvl.mutable_num_fmt()->set_val(OfficeListFormat(*value));
  }
  if (auto value = text("mso-level-text")) {
    lvl.mutable_lvl_text()->mutable_val()->set_value(ReadMsoLevelText(*value));
  }
  if (auto value = text("mso-level-number-position")) {
    lvl.mutable_lvl_jc()->set_val(CssAlignConvertToDocxJc(*value));
  }
}

void ApplyIndentRules(model::CTLvlWml& lvl, const PropertyText& text) {
  if (auto value = text("text-indent")) {
    // A hanging indent is stored as a positive amount: "-18pt" is -360 twips and becomes a hanging
    // of 360.
    const int64_t twips = core::measure::UniverseMeasureToTwips(*value);
    lvl.mutable_p_pr()->mutable_ind()->mutable_hanging()->set_value(
        static_cast<double>(std::llabs(twips)));
  }
  if (auto value = text("margin-left")) {
    lvl.mutable_p_pr()->mutable_ind()->mutable_left()->set_value(
        static_cast<double>(core::measure::UniverseMeasureToTwips(*value)));
  }
}

// The run properties that a style sheet's level rule may carry.
void ApplyRunRules(model::CTLvlWml& lvl, const PropertyText& text) {
  // Taking the mutable pointer already creates the run properties, even when no rule below
  // matches. The size check at the end removes them again if they stayed empty.
  model::CTRPrWml* run = lvl.mutable_r_pr();
  for (std::string_view name : {"font-size", "mso-bidi-font-size"}) {
    if (auto value = text(name)) {
      const int64_t twips = core::measure::UniverseMeasureToTwips(*value);
      // The names are tried in order, so a positive "mso-bidi-font-size" replaces the "font-size"
      // value, while a zero or negative one leaves it in place.
      if (twips > 0) run->mutable_sz()->mutable_val()->set_value(static_cast<double>(twips));
    }
  }
  const auto weight = text("font-weight");
  const auto bidi_weight = text("mso-bidi-font-weight");
  // With neither property present, bold stays unset. Once either is present it is written
  // explicitly, as false too, and "bold" in one of the two is enough for true. Italic below works
  // the same way.
  if (weight || bidi_weight) {
    run->mutable_b()->mutable_val()->set_value(weight == "bold" || bidi_weight == "bold");
  }
  const auto style = text("font-style");
  const auto bidi_style = text("mso-bidi-font-style");
  if (style || bidi_style) {
    run->mutable_i()->mutable_val()->set_value(style == "italic" || bidi_style == "italic");
  }
  // Both strike and underline are written whenever the property is present, so "none" turns both
  // off explicitly, and "underline line-through" turns both on.
  if (auto value = text("text-decoration")) {
    run->mutable_strike()->mutable_val()->set_value(value->find("line-through") !=
                                                    std::string::npos);
    run->mutable_u()->set_val(value->find("underline") != std::string::npos
                                  ? model::STUnderline_single
                                  : model::STUnderline_none);
  }
  if (auto value = text("color")) run->mutable_color()->mutable_val()->set_value(*value);
  if (run->ByteSizeLong() == 0) lvl.clear_r_pr();
}

void SetFonts(model::CTLvlWml& lvl, const std::string& font, bool all_four) {
  model::CTFontsWml* fonts = lvl.mutable_r_pr()->mutable_r_fonts();
  fonts->mutable_ascii()->set_value(font);
  fonts->mutable_h_ansi()->set_value(font);
  // Without all_four, the East Asian and complex script fonts are left as they were.
  if (!all_four) return;
  fonts->mutable_east_asia()->set_value(font);
  fonts->mutable_cs()->set_value(font);
}

// The font of a level: Wingdings for a bullet, and for a bullet of a symbol font's private area
// the rule's own font ("Symbol" when it names none), which alone draws it.
void ApplyBulletFont(model::CTLvlWml& lvl, const PropertyText& text, std::string_view wingdings,
                     bool all_four) {
  // The format and the text are read from the level itself, so ApplyFormatRules has to run first.
  // Otherwise the level would still be decimal here and a bullet would get no font.
  if (lvl.num_fmt().val() != model::STNumberFormat_bullet) return;
  std::string font(wingdings);
  if (IsSymbolFontBullet(lvl.lvl_text().val().value()))
    font = text("font-family").value_or("Symbol");
  SetFonts(lvl, font, all_four);
}

LvlPtr NewLevel(int32_t level, std::string_view counter) {
  auto lvl = std::make_shared<model::CTLvlWml>();
  // Rules count levels from 1 and ilvl counts from 0. Level 2 with counter "2" gives ilvl 1 and
  // the text "%2.", which shows that level's own number.
  lvl->mutable_ilvl()->set_value(level - 1);
  lvl->mutable_num_fmt()->set_val(model::STNumberFormat_decimal);
  lvl->mutable_lvl_text()->mutable_val()->set_value("%" + std::string(counter) + ".");
  lvl->mutable_start()->mutable_val()->set_value(1);
  return lvl;
}

}  // namespace

std::string ReadMsoLevelText(std::string_view value) {
  constexpr size_t kMaxEscapeDigits = 6;
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Only a bare quote is dropped. An escaped one is reached through the backslash branch, which
    // keeps it.
    if (c == '"') continue;
    if (c != '\\') {
      text += c;
      continue;
    }
    // Takes at most six hex digits after the backslash. For "\F0B7" at i = 0, end stops at 5, the
    // digits are the four from index 1, and i is set to 4 so that the loop goes on at 5.
    size_t end = i + 1;
    while (end < value.size() && end - i <= kMaxEscapeDigits && IsHexDigit(value[end])) ++end;
    if (end == i + 1) {  // An escaped character stands for itself; a final backslash goes.
      if (end < value.size()) text += value[++i];
      continue;
    }
    auto code = static_cast<char32_t>(
        std::strtoul(std::string(value.substr(i + 1, end - i - 1)).c_str(), nullptr, 16));
    // Six digits can spell up to 0xFFFFFF, beyond the last code point. Such a value, zero or a
    // lone surrogate becomes U+FFFD, the replacement character.
    if (code == 0 || code > 0x10FFFF || lexconv::IsHighSurrogate(code) ||
        lexconv::IsLowSurrogate(code)) {
      code = 0xFFFD;
    }
    text += lexconv::UtfConv<char>(std::u32string_view(&code, 1)).value_or("");
    i = end - 1;
    if (end < value.size() && value[end] == ' ') ++i;  // One blank ends an escape.
  }
  return text;
}

std::shared_ptr<model::CTNum> NumberingManager::MutableNum(const std::string& key) {
  // The reference is to the map's own slot, so filling it below registers the instance. A key seen
  // before returns its existing instance and draws no ids.
  std::shared_ptr<model::CTNum>& num = nums_[key];
  if (num != nullptr) return num;
  num = std::make_shared<model::CTNum>();
  const std::string num_id = id_resolver_->GenerateIoUniqueId();
  const std::string abstract_id = id_resolver_->GenerateIoUniqueId();
  num->mutable_num_id()->set_value(num_id);
  num->mutable_abstract_num_id()->mutable_val()->set_value(abstract_id);
  // Both maps are filled together, the levels as an empty vector. LevelsOf needs the two entries
  // to tell a registered numbering without levels from an unknown id.
  num_abstract_ids_.try_emplace(num_id, abstract_id);
  abstract_lvls_.try_emplace(abstract_id);
  return num;
}

std::string NumberingManager::RestartedNum(const std::string& num_id, int32_t level,
                                           int32_t start) {
  // The new instance points at the same abstract numbering and differs only in its start override.
  // Restarting level 0 at 5 leaves the levels themselves untouched. The level here is 0-based,
  // unlike the one HasLvl takes, since it is written to ilvl as it is.
  const auto abstract_id = num_abstract_ids_.find(num_id);
  if (abstract_id == num_abstract_ids_.end()) return num_id;
  const std::string restarted = id_resolver_->GenerateIoUniqueId();
  auto num = std::make_shared<model::CTNum>();
  num->mutable_num_id()->set_value(restarted);
  num->mutable_abstract_num_id()->mutable_val()->set_value(abstract_id->second);
  model::CTNumLvl& from = (*num->mutable_lvl_override())[std::to_string(level)];
  from.mutable_ilvl()->set_value(level);
  from.mutable_start_override()->mutable_val()->set_value(start);
  num_abstract_ids_.try_emplace(restarted, abstract_id->second);
  // Its own key: no list asks for it by a key of its own.
  nums_.try_emplace(std::string(kRestartedKeyPrefix) + restarted, std::move(num));
  // Only the innermost list moves to the new id, and only if it was numbering in the old one.
  // Lists entered inside it afterwards copy the id from its entry.
  if (!nest_list_infos_.empty() && nest_list_infos_.back().list_id == num_id) {
    nest_list_infos_.back().list_id = restarted;
  }
  return restarted;
}

std::vector<LvlPtr>* NumberingManager::LevelsOf(const std::string& num_id) {
  // Null means that the id is unknown, while a known numbering without levels gives an empty
  // vector. The pointer stays good while other numberings are added, because an unordered_map does
  // not move its elements when it grows.
  const auto abstract_id = num_abstract_ids_.find(num_id);
  if (abstract_id == num_abstract_ids_.end()) return nullptr;
  const auto levels = abstract_lvls_.find(abstract_id->second);
  return levels == abstract_lvls_.end() ? nullptr : &levels->second;
}

const std::vector<LvlPtr>* NumberingManager::LevelsOfKey(const std::string& key) const {
  const auto num = nums_.find(key);
  if (num == nums_.end()) return nullptr;
  // The cast only lets the lookup be shared: LevelsOf changes nothing, and its result goes back
  // out as const.
  return const_cast<NumberingManager*>(this)->LevelsOf(num->second->num_id().value());
}

bool NumberingManager::HasLvl(const std::string& key, int32_t level) const {
  const std::vector<LvlPtr>* levels = LevelsOfKey(key);
  return levels != nullptr && std::ranges::any_of(*levels, [level](const LvlPtr& lvl) {
           return lvl->ilvl().value() == level - 1;
         });
}

void NumberingManager::InsertAbstractLvlByGlobalStyle(
    const std::string& name, const std::string& level_text,
    const std::shared_ptr<core::css::CssAttr>& attr) {
  const ErrorOr<int32_t> level = lexconv::FromBasicString<int32_t>(level_text);
  // The checks come before the numbering is fetched, so a rejected rule neither registers the name
  // nor draws ids.
  if (!level.ok() || *level < 1 || attr == nullptr) return;
  std::vector<LvlPtr>* levels = LevelsOf(MutableGlobalNum(name)->num_id().value());
  if (levels == nullptr) return;
  const PropertyText text = [&attr](std::string_view property) -> std::optional<std::string> {
    const auto found = attr->attrs.find(std::string(property));
    if (found == attr->attrs.end()) return std::nullopt;
    return found->second;
  };
  LvlPtr lvl = NewLevel(*level, level_text);
  ApplyFormatRules(*lvl, text);
  ApplyIndentRules(*lvl, text);
  ApplyRunRules(*lvl, text);
  ApplyBulletFont(*lvl, text, "wingdings", true);
  // Levels are kept in the order they arrive, with no check for a repeated ilvl. Reading the same
  // level twice leaves two entries, of which ToPBData keeps the earlier.
  levels->push_back(std::move(lvl));
}

void NumberingManager::InsertAbstractLvlStyle(const std::string& name, int32_t level,
                                              CssPropertyMap properties) {
  if (level < 1) return;
  std::vector<LvlPtr>* levels = LevelsOf(MutableGlobalNum(name)->num_id().value());
  if (levels == nullptr) return;
  const PropertyText text = [&properties](std::string_view property) -> std::optional<std::string> {
    const auto found = properties.find(std::string(property));
    // A property stored as a null pointer counts as absent, so the lookup never dereferences it.
    if (found == properties.end() || found->second == nullptr) return std::nullopt;
    return found->second->value;
  };
  LvlPtr lvl = NewLevel(level, std::to_string(level));
  // The same steps as for a style sheet rule, but without run rules, and a bullet's font goes only
  // to the ascii and h_ansi slots.
  ApplyFormatRules(*lvl, text);
  ApplyIndentRules(*lvl, text);
  ApplyBulletFont(*lvl, text, "Wingdings", false);
  levels->push_back(std::move(lvl));
}

LvlPtr NumberingManager::EnterNumList(NumListType type, const std::string& num_id,
                                      const std::string& list_style) {
  // Starts from a copy of the enclosing list's entry, so that depth, ol_depth and list_id carry
  // on. For ol > ol > ul > ol the depths are 0, 1, 2, 3 and the ol_depths 0, 1, -1, 0.
  NestListInfo info = nest_list_infos_.empty() ? NestListInfo{} : nest_list_infos_.back();
  info.list_type = type;
  // A list without a style of its own takes its kind's default, not the enclosing list's: a
  // browser's own style sheet styles every ol and ul, which outranks inheritance.
  info.list_style = list_style;
  // Has to come before ol_depth is raised: -1 here means that no ordered list directly encloses
  // this one, so a new run begins and takes `num_id`. Deeper ordered lists of the run keep the
  // inherited id.
  if (info.ol_depth == -1) info.list_id = num_id;
  if (type == NumListType::kUnorderedList) {
    info.ol_depth = -1;
    info.list_id.clear();
  } else {
    ++info.ol_depth;
  }
  ++info.depth;
  // The entry must be on the stack before the level is looked up, since MutableAbstractLvl reads
  // depth and style from the top. It stays there even when the result is null, so each enter needs
  // its LeaveNumList.
  nest_list_infos_.push_back(std::move(info));
  return MutableAbstractLvl(num_id);
}

LvlPtr NumberingManager::EnterNestedOrderedList(std::string& num_id,
                                                const std::string& list_style) {
  const LvlPtr level = EnterNumList(NumListType::kOrderedList, num_id, list_style);
  // The list is already on the stack, so CreateAbstractLvlByLevel builds a level in its style,
  // used only for this comparison and not stored. After a decimal list at depth 1, a lower-alpha
  // one at that depth differs and goes on below.
  if (level == nullptr || ShowSameStyle(*level, *CreateAbstractLvlByLevel(level->ilvl().value()))) {
    return level;
  }
  // Each depth's level is made once, by the first list at that depth, and later lists share it.
  // A later list of another style would show the earlier one's, where a browser shows its own
  // and counts it from its start, so it numbers in a numbering of its own, made as for an ordered
  // list in a bulleted one. One of the same style keeps sharing the level, as it always has.
  num_id = MutableNum(std::string(kOwnStyleKeyPrefix) + id_resolver_->GenerateIoUniqueId())
               ->num_id()
               .value();
  // Only the id changes and the depth stays. At depth 1 the new numbering therefore gets ilvl 0
  // and 1, and the list still numbers at ilvl 1.
  nest_list_infos_.back().list_id = num_id;
  return MutableAbstractLvl(num_id);
}

void NumberingManager::LeaveNumList() {
  if (!nest_list_infos_.empty()) nest_list_infos_.pop_back();
}

void NumberingManager::UpdateTopNestListInfo(const std::string& num_id,
                                             const std::string& list_style) {
  if (nest_list_infos_.empty() || list_style.empty()) return;
  std::vector<LvlPtr>* levels = LevelsOf(num_id);
  if (levels == nullptr) return;
  NestListInfo& top = nest_list_infos_.back();
  const int32_t level = std::min(top.depth, kMaxListLevel);
  // Only a level that already exists is re-typed; nothing is made here. That level is the one the
  // other lists at this depth of the numbering use, so they change with it.
  if (level < 0 || level >= static_cast<int32_t>(levels->size())) return;
  UpdateLvlListType((*levels)[level], list_style);
  top.list_style = list_style;
}

LvlPtr NumberingManager::MutableAbstractLvl(const std::string& num_id) {
  std::vector<LvlPtr>* levels = LevelsOf(num_id);
  if (levels == nullptr || nest_list_infos_.empty()) return nullptr;
  const int32_t depth = std::min(nest_list_infos_.back().depth, kMaxListLevel);
  // An existing level is returned as it was first made, whatever the current list's style. The
  // index serves as the ilvl, which holds for vectors filled by the loop below.
  if (depth < static_cast<int32_t>(levels->size())) return (*levels)[depth];
  // Fills the gap from the first missing level to the current depth. An ordered list in a bulleted
  // one starts a numbering at depth 1, so ilvl 0 is made along with ilvl 1, both in the current
  // list's kind and style.
  for (auto level = static_cast<int32_t>(levels->size()); level <= depth; ++level) {
    levels->push_back(CreateAbstractLvlByLevel(level));
  }
  return levels->back();
}

LvlPtr NumberingManager::CreateAbstractLvlByLevel(int32_t level) const {
  auto lvl = std::make_shared<model::CTLvlWml>();
  lvl->mutable_ilvl()->set_value(level);
  // With no list entered there is no style to apply, so the level carries only its ilvl.
  if (nest_list_infos_.empty()) return lvl;
  const NestListInfo& top = nest_list_infos_.back();
  if (top.list_type == NumListType::kOrderedList) {
    CreateTypedOlLvl(lvl, level, top.list_style);
  } else {
    CreateUlLvl(lvl, level, top.list_style);
  }
  return lvl;
}

std::shared_ptr<model::CTNumbering> NumberingManager::ToPBData() const {
  auto numbering = std::make_shared<model::CTNumbering>();
  auto& abstract_nums = *numbering->mutable_abstract_num();
  for (const auto& [abstract_id, levels] : abstract_lvls_) {
    model::CTAbstractNum abstract_num;
    abstract_num.mutable_abstract_num_id()->set_value(abstract_id);
    auto& lvl_map = *abstract_num.mutable_lvl();
    for (const LvlPtr& lvl : levels) {
      // try_emplace keeps the entry already there, which is how the first level of an ilvl wins. A
      // level without an ilvl counts as 0.
      lvl_map.try_emplace(std::to_string(lvl->has_ilvl() ? lvl->ilvl().value() : 0), *lvl);
    }
    abstract_nums.try_emplace(abstract_id, std::move(abstract_num));
  }
  auto& nums = *numbering->mutable_num();
  for (const auto& [key, num] : nums_) {
    model::CTNum copy = *num;
    const auto abstract_id = num_abstract_ids_.find(num->num_id().value());
    if (abstract_id != num_abstract_ids_.end()) {
      // The link map decides which abstract numbering the copy names, whatever the instance itself
      // holds.
      copy.mutable_abstract_num_id()->mutable_val()->set_value(abstract_id->second);
    }
    // The output is keyed by numbering id. The list keys, with their prefixes and suffixes, serve
    // only for lookups during the import.
    nums.try_emplace(num->num_id().value(), std::move(copy));
  }
  return numbering;
}

}  // namespace brevane::docs::ooxml::importer::html
