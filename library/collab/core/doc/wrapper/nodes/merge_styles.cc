/*
 * Builds the effective properties of tables, rows, cells, paragraphs and runs by completing a copy
 * of the direct formatting, or an empty message, from weaker layers. Static sets of field
 * descriptors say which fields take part, and protobuf reflection copies them; paragraph `spacing`
 * is handled apart. The first layer to bring a field wins, so precedence lies in the order of the
 * merge calls and of the walks over style chains and conditions. Run toggles are the exception:
 * they fill in within one level, but the levels are then combined by a rule of their own. The
 * document and its styles are only read.
 */
#include "collab/core/doc/wrapper/nodes/merge_styles.h"

#include <google/protobuf/descriptor.h>

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/number.h"

namespace brevane::docs::core {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Fields of two message types matched by name, resolved once per list.
class FieldSet {
 public:
  // Each name must exist in both types as a message field of the same message type, or a check
  // fails. Names are thus tested at run time, when a set is first used, and not by the compiler.
  FieldSet(const Descriptor* target, const Descriptor* source,
           std::initializer_list<std::string_view> names) {
    pairs_.reserve(names.size());
    for (const std::string_view name : names) {
      const FieldDescriptor* to = target->FindFieldByName(std::string(name));
      const FieldDescriptor* from = source->FindFieldByName(std::string(name));
      CHECK_NOT_NULL(to);
      CHECK_NOT_NULL(from);
      // FillIn copies whole submessages, and CopyFrom between different message types fails, so
      // the two types are compared by descriptor. The null checks must come first because both
      // pointers are read here.
      CHECK_NOT_FALSE(to->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE &&
                      to->message_type() == from->message_type());
      pairs_.emplace_back(to, from);
    }
  }

  // The fill-in rule over every field of the set.
  void FillIn(const Message& source, Message& target) const {
    const auto* from = source.GetReflection();
    const auto* to = target.GetReflection();
    for (const auto& [target_field, source_field] : pairs_) {
      // Presence decides, not content: a target field that holds an explicit false or an empty
      // submessage still keeps the source out. HasField accepts singular fields only, so a set
      // must not list a repeated one.
      if (!from->HasField(source, source_field) || to->HasField(target, target_field)) continue;
      // The two descriptors may belong to different message types, so each one is used only with
      // the reflection of its own message.
      to->MutableMessage(&target, target_field)->CopyFrom(from->GetMessage(source, source_field));
    }
  }

  // The fields of one message of the target type, in order.
  std::span<const std::pair<const FieldDescriptor*, const FieldDescriptor*>> pairs() const {
    return pairs_;
  }

 private:
  // Target descriptor first, source descriptor second. The descriptors belong to protobuf's
  // descriptor pool, so the set only borrows them.
  std::vector<std::pair<const FieldDescriptor*, const FieldDescriptor*>> pairs_;
};

// True when nothing at all is set. A submessage that is present without content still takes a tag
// and a length byte, so properties holding a bare `keep_next` are not empty and its presence gets
// merged.
bool IsEmptyMessage(const Message& message) { return message.ByteSizeLong() == 0; }

#define BREVANE_TBL_PR_FIELDS \
  {"tblp_pr",                 \
   "tbl_overlap",             \
   "bidi_visual",             \
   "tbl_style_row_band_size", \
   "tbl_style_col_band_size", \
   "tbl_w",                   \
   "jc",                      \
   "tbl_cell_spacing",        \
   "tbl_ind",                 \
   "tbl_borders",             \
   "shd",                     \
   "tbl_layout",              \
   "tbl_cell_mar",            \
   "tbl_look",                \
   "tbl_caption",             \
   "tbl_description"}

// Built on the first call and shared afterwards. C++ guards the initialization of a function-local
// static against concurrent first calls, and the set is not changed later; the other field sets
// below work the same way.
const FieldSet& TblPrFields() {
  // The target type comes first: a table's CTTblPr is filled from a style's CTTblPrBase. Swapped,
  // the descriptors would not match the messages that FillIn is given.
  static const FieldSet kFields(model::CTTblPr::descriptor(), model::CTTblPrBase::descriptor(),
                                BREVANE_TBL_PR_FIELDS);
  return kFields;
}

const FieldSet& TrPrFields() {
  static const FieldSet kFields(
      model::CTTrPr::descriptor(), model::CTTrPr::descriptor(),
      {"cnf_style", "div_id", "grid_before", "grid_after", "w_before", "w_after", "cant_split",
       "tr_height", "tbl_header", "tbl_cell_spacing", "jc", "hidden"});
  return kFields;
}

// Fields are taken whole, so a cell that has its own `tc_borders` or `tc_mar` gets nothing added
// to it from the style's.
const FieldSet& TcPrFields() {
  static const FieldSet kFields(
      model::CTTcPr::descriptor(), model::CTTcPr::descriptor(),
      {"cnf_style", "tc_w", "tc_borders", "shd", "no_wrap", "tc_mar", "text_direction",
       "tc_fit_text", "v_align", "hide_mark", "headers", "eg_cell_markup_elements"});
  return kFields;
}

// Every merged paragraph field but `spacing`, which merges attribute by attribute.
#define BREVANE_PPR_FIELDS  \
  {"p_style",               \
   "keep_next",             \
   "keep_lines",            \
   "page_break_before",     \
   "frame_pr",              \
   "widow_control",         \
   "suppress_line_numbers", \
   "p_bdr",                 \
   "shd",                   \
   "tabs",                  \
   "suppress_auto_hyphens", \
   "kinsoku",               \
   "word_wrap",             \
   "overflow_punct",        \
   "top_line_punct",        \
   "auto_space_de",         \
   "auto_space_dn",         \
   "bidi",                  \
   "adjust_right_ind",      \
   "snap_to_grid",          \
   "ind",                   \
   "contextual_spacing",    \
   "mirror_indents",        \
   "suppress_overlap",      \
   "jc",                    \
   "text_direction",        \
   "text_alignment",        \
   "textbox_tight_wrap",    \
   "outline_lvl",           \
   "div_id",                \
   "cnf_style",             \
   "num_pr"}

// A descriptor belongs to one message type, so CTPPr and CTPPrGeneral as targets each get their
// own static set, one per instantiation, from the same list of names.
template <typename Target>
const FieldSet& PPrFields() {
  static const FieldSet kFields(Target::descriptor(), model::CTPPrGeneral::descriptor(),
                                BREVANE_PPR_FIELDS);
  return kFields;
}

// `line_rule` is left out on purpose of the fill-in: a spacing that takes `line` from a weaker
// layer does not take the rule that stood beside it.
const FieldSet& SpacingFields() {
  static const FieldSet kFields(model::CTSpacing::descriptor(), model::CTSpacing::descriptor(),
                                {"before", "before_lines", "before_autospacing", "after",
                                 "after_lines", "after_autospacing", "line"});
  return kFields;
}

// `dstrike` and `cs` are on/off properties too, but they are resolved here like ordinary ones: the
// strongest layer wins and they do not enter the exclusive-or.
const FieldSet& NoneToggleFields() {
  static const FieldSet kFields(
      model::CTRPrWml::descriptor(), model::CTRPrWml::descriptor(),
      {"r_style",     "r_fonts",   "dstrike",    "no_proof", "snap_to_grid", "web_hidden",
       "color",       "spacing",   "w",          "kern",     "position",     "sz",
       "sz_cs",       "highlight", "u",          "effect",   "bdr",          "shd",
       "fit_text",    "rtl",       "cs",         "em",       "lang",         "east_asian_layout",
       "spec_vanish", "o_math",    "vert_align", "author"});
  return kFields;
}

// The twelve toggles, in the order in which they are resolved.
const FieldSet& ToggleFields() {
  static const FieldSet kFields(model::CTRPrWml::descriptor(), model::CTRPrWml::descriptor(),
                                {"b", "b_cs", "i", "i_cs", "caps", "small_caps", "strike",
                                 "outline", "shadow", "emboss", "imprint", "vanish"});
  return kFields;
}

// The on/off properties from which an explicit false is removed after resolution.
const FieldSet& FalseRemovedFields() {
  // These are the twelve toggles plus `cs`. An on/off property that is not listed, such as
  // `dstrike`, keeps its explicit false in the result.
  static const FieldSet kFields(model::CTRPrWml::descriptor(), model::CTRPrWml::descriptor(),
                                {"b", "b_cs", "i", "i_cs", "cs", "caps", "small_caps", "strike",
                                 "outline", "shadow", "emboss", "imprint", "vanish"});
  return kFields;
}

// The conditional format of `style` for `condition`, when it is there and not empty.
const model::CTTblStylePr* ConditionalFormat(const model::CTStyleWml& style,
                                             model::STTblStyleOverrideType condition) {
  // The map is keyed by the name of the enum value, not by its number. The pointer returned leads
  // into `style`, so it is good only while that style stays alive and unchanged.
  const auto found = style.tbl_style_pr().find(model::STTblStyleOverrideType_Name(condition));
  if (found == style.tbl_style_pr().end() || IsEmptyMessage(found->second)) return nullptr;
  return &found->second;
}

// Calls visit(condition) for each applicable condition, the greatest first.
template <typename Visit>
void ForEachApplicable(const TableConditions& conditions, Visit&& visit) {
  // With fill-in merging the first visit wins, so this backward walk is what gives the greatest
  // condition precedence. If two conditions apply and both set `shd`, the greater one fills it and
  // the lesser finds it taken.
  for (auto entry = conditions.rbegin(); entry != conditions.rend(); ++entry) {
    // A condition may be in the map with the value false; it is passed over just like one that is
    // missing.
    if (entry->second) visit(entry->first);
  }
}

// Shared body for rows and cells. The member pointers choose the style's row or cell properties
// and `merge` the matching fill-in, while the type of `*result` selects the overload of
// MergeTblStylePrByType.
template <typename Properties>
std::shared_ptr<Properties> ApplyRowOrCellStyle(
    const doc::Document& document, const model::CTStyleWml* style, const Properties& direct,
    const TableConditions& conditions, const Properties& (model::CTStyleWml::*own)() const,
    bool (model::CTStyleWml::*has_own)() const, void (*merge)(const Properties&, Properties&)) {
  auto result = std::make_shared<Properties>(direct);
  ForEachStyleInChain(document, style, [&](const model::CTStyleWml& link) {
    // The conditional formats of a style go before its own properties, and both go before the next
    // base. A plain `jc` in a derived row style therefore beats a conditional `jc` in its base.
    ForEachApplicable(conditions, [&](model::STTblStyleOverrideType condition) {
      MergeTblStylePrByType(link, condition, *result);
    });
    if (!IsEmptyMessage(link) && (link.*has_own)()) merge((link.*own)(), *result);
  });
  return result;
}

// The value of an on/off property of `level`; false when the level, the property or its value
// is missing.
bool ToggleValue(const model::CTRPrWml* level, const FieldDescriptor* field) {
  // A missing level reads as false, which is neutral in an exclusive-or, so the absence of a table
  // style leaves the outcome of the other levels as it is.
  if (!level || !level->GetReflection()->HasField(*level, field)) return false;
  // The cast needs a field of type CTOnOffWml. FieldSet compares the two types of a pair only with
  // each other, so whoever adds a name to the toggle or false-removed lists must make sure of
  // this.
  const auto& value =
      static_cast<const model::CTOnOffWml&>(level->GetReflection()->GetMessage(*level, field));
  return value.val().value();
}

// Asks for presence where ToggleValue asks for the value: an explicit false gives true here and
// false there. MergeToggleProperty needs the difference so that a direct false can overrule the
// styles.
bool HasToggle(const model::CTRPrWml* level, const FieldDescriptor* field) {
  return level && !IsEmptyMessage(*level) && level->GetReflection()->HasField(*level, field);
}

// Creates the property when it is missing, and otherwise changes only its `val`.
void SetToggle(model::CTRPrWml& target, const FieldDescriptor* field, bool value) {
  auto* toggle =
      static_cast<model::CTOnOffWml*>(target.GetReflection()->MutableMessage(&target, field));
  toggle->mutable_val()->set_value(value);
}

template <typename Target>
void MergeSpacingInto(const model::CTPPrGeneral& source, Target& target) {
  if (!source.has_spacing()) return;
  // A target without any spacing takes the whole message, `line_rule` included.
  if (!target.has_spacing()) {
    *target.mutable_spacing() = source.spacing();
    return;
  }
  // With `before` 100 in the target, and `before` 50 and `after` 200 in the source, the target
  // ends with 100 and 200. A spacing that is present but empty also comes this way, so it can
  // receive the listed attributes but not `line_rule`.
  SpacingFields().FillIn(source.spacing(), *target.mutable_spacing());
}

template <typename Target>
void MergePPrInto(const model::CTPPrGeneral& source, Target& target) {
  if (IsEmptyMessage(source)) return;
  PPrFields<Target>().FillIn(source, target);
  // Spacing needs its own step: FillIn would leave a partly set spacing of the target as it is and
  // lose the attributes that the source could add.
  MergeSpacingInto(source, target);
}

}  // namespace

const model::CTStyleWml* GetBaseOnStyle(const model::CTStyleWml& style,
                                        const doc::Document& document) {
  if (IsEmptyMessage(style) || !style.has_based_on()) return nullptr;
  const model::CTStyleWml* base = document.GetStyleByID(style.based_on().val().value());
  // The base was found under the id that `style` names, so a base naming that same id is based on
  // itself. Such a base counts as none: if A is based on B and B on B, the chain of A holds only
  // A. Longer cycles pass this test and are ended by the visited set in ForEachStyleInChain.
  if (!base || base->based_on().val().value() == style.based_on().val().value()) return nullptr;
  return base;
}

// ---- Tables ----

std::shared_ptr<model::CTTbl> ApplyTableStyle(const doc::Document& document,
                                              const model::CTStyleWml* style,
                                              const model::CTTbl& table) {
  // A protobuf copy is deep, so the caller's table stays untouched and the result carries all of
  // its content, not just the properties.
  auto result = std::make_shared<model::CTTbl>(table);
  ForEachStyleInChain(document, style, [&](const model::CTStyleWml& link) {
    // The test has to precede mutable_tbl_pr, which creates the field merely by being called. A
    // table without `tbl_pr` stays without it when no style in the chain has table properties.
    if (IsEmptyMessage(link) || !link.has_tbl_pr() || IsEmptyMessage(link.tbl_pr())) return;
    TblPrFields().FillIn(link.tbl_pr(), *result->mutable_tbl_pr());
  });
  return result;
}

void MergeTrPr(const model::CTTrPr& source, model::CTTrPr& target) {
  if (!IsEmptyMessage(source)) TrPrFields().FillIn(source, target);
}

void MergeTcPr(const model::CTTcPr& source, model::CTTcPr& target) {
  if (!IsEmptyMessage(source)) TcPrFields().FillIn(source, target);
}

void MergeTblStylePrByType(const model::CTStyleWml& style, model::STTblStyleOverrideType condition,
                           model::CTTrPr& target) {
  const model::CTTblStylePr* format = ConditionalFormat(style, condition);
  if (format && format->has_tr_pr()) MergeTrPr(format->tr_pr(), target);
}

void MergeTblStylePrByType(const model::CTStyleWml& style, model::STTblStyleOverrideType condition,
                           model::CTTcPr& target) {
  const model::CTTblStylePr* format = ConditionalFormat(style, condition);
  if (format && format->has_tc_pr()) MergeTcPr(format->tc_pr(), target);
}

std::shared_ptr<model::CTTrPr> ApplyTableRowStyle(const doc::Document& document,
                                                  const model::CTStyleWml* style,
                                                  const model::CTTrPr& row,
                                                  const TableConditions& conditions) {
  return ApplyRowOrCellStyle<model::CTTrPr>(document, style, row, conditions,
                                            &model::CTStyleWml::tr_pr,
                                            &model::CTStyleWml::has_tr_pr, &MergeTrPr);
}

std::shared_ptr<model::CTTcPr> ApplyTableCellStyle(const doc::Document& document,
                                                   const model::CTStyleWml* style,
                                                   const model::CTTcPr& cell,
                                                   const TableConditions& conditions) {
  return ApplyRowOrCellStyle<model::CTTcPr>(document, style, cell, conditions,
                                            &model::CTStyleWml::tc_pr,
                                            &model::CTStyleWml::has_tc_pr, &MergeTcPr);
}

std::shared_ptr<model::CTPPrGeneral> ResolveTableStyle(const doc::Document& document,
                                                       const model::CTStyleWml* style,
                                                       const TableConditions& conditions) {
  std::shared_ptr<model::CTPPrGeneral> result;
  ForEachStyleInChain(document, style, [&](const model::CTStyleWml& link) {
    ForEachApplicable(conditions, [&](model::STTblStyleOverrideType condition) {
      const model::CTTblStylePr* format = ConditionalFormat(link, condition);
      if (!format || !format->has_p_pr()) return;
      // Created only when a format with paragraph properties turns up, so null means that there
      // was none. A result that is not null may still be empty, if the properties found were.
      if (!result) result = std::make_shared<model::CTPPrGeneral>();
      MergePPr(format->p_pr(), *result);
    });
  });
  return result;
}

// ---- Paragraphs ----

void MergePPr(const model::CTPPrGeneral& source, model::CTPPrGeneral& target) {
  MergePPrInto(source, target);
}

void MergePPr(const model::CTPPrGeneral& source, model::CTPPr& target) {
  MergePPrInto(source, target);
}

void MergeSpacing(const model::CTPPrGeneral& source, model::CTPPrGeneral& target) {
  MergeSpacingInto(source, target);
}

void MergeSpacing(const model::CTPPrGeneral& source, model::CTPPr& target) {
  MergeSpacingInto(source, target);
}

std::shared_ptr<model::CTPPrGeneral> ResolveParagraphStyle(const doc::Document& document,
                                                           const model::CTStyleWml* style) {
  std::shared_ptr<model::CTPPrGeneral> result;
  ForEachStyleInChain(document, style, [&](const model::CTStyleWml& link) {
    if (!link.has_p_pr()) return;
    if (!result) result = std::make_shared<model::CTPPrGeneral>();
    // Submessages are taken whole here too: a derived style that sets only the left indent in
    // `ind` hides a hanging indent set by its base.
    MergePPr(link.p_pr(), *result);
  });
  return result;
}

std::shared_ptr<model::CTPPrGeneral> ResolveNumberingStyleFromDirectFormatting(
    const doc::Document& document, const model::CTPPr& paragraph) {
  const model::CTAbstractNum* abstract =
      document.GetAbstractNumByNumId(paragraph.num_pr().num_id().val().value());
  // A paragraph with a numbering id but no explicit `ilvl` gets no level at all; the missing value
  // is not read as level zero.
  if (!abstract || !paragraph.num_pr().has_ilvl()) return nullptr;
  // Levels are stored under text keys, so the number has to be converted before the lookup.
  const std::string key = lexconv::ToBasicString(paragraph.num_pr().ilvl().val().value());
  const auto level = abstract->lvl().find(key);
  if (level == abstract->lvl().end() || !level->second.has_p_pr()) return nullptr;
  // The caller gets a copy, so changing the result does not alter the numbering definition in the
  // document.
  return std::make_shared<model::CTPPrGeneral>(level->second.p_pr());
}

std::shared_ptr<model::CTPPrGeneral> ResolveNumberingStyleFromPStyle(const doc::Document& document,
                                                                     const std::string& style_id) {
  const model::CTStyleWml* style = document.GetStyleByID(style_id);
  // Only the style's own paragraph properties are asked; numbering that it would inherit from a
  // base is not seen here. Its `ilvl` is not used either, since the level is found by the style it
  // names.
  if (!style || !style->has_p_pr() || !style->p_pr().has_num_pr() ||
      !style->p_pr().num_pr().has_num_id()) {
    return nullptr;
  }
  const model::CTAbstractNum* abstract =
      document.GetAbstractNumByNumId(style->p_pr().num_pr().num_id().val().value());
  if (!abstract) return nullptr;
  // The level that names the style; of several, the one with the least key.
  const model::CTLvlWml* found = nullptr;
  const std::string* found_key = nullptr;
  // Protobuf maps have no defined iteration order, so all levels are scanned and the least key is
  // kept to make the choice repeatable. Keys compare as text, which puts "10" before "2".
  for (const auto& [key, level] : abstract->lvl()) {
    if (!level.has_p_style() || level.p_style().val().value() != style->style_id().value())
      continue;
    if (!found_key || key < *found_key) {
      found = &level;
      found_key = &key;
    }
  }
  if (!found || !found->has_p_pr()) return nullptr;
  return std::make_shared<model::CTPPrGeneral>(found->p_pr());
}

std::pair<std::shared_ptr<model::CTPPrGeneral>, bool> ResolveNumberingStyle(
    const doc::Document& document, const model::CTPPr& paragraph) {
  if (IsEmptyMessage(paragraph)) return {nullptr, false};
  // The paragraph's own numbering id settles the source. Even when its lookup gives null, the
  // paragraph style is not tried instead.
  if (paragraph.has_num_pr() && paragraph.num_pr().has_num_id()) {
    return {ResolveNumberingStyleFromDirectFormatting(document, paragraph), false};
  }
  if (paragraph.has_p_style()) {
    // The flag tells which route was taken, not that it succeeded: it is true even with a null
    // pointer, so a caller must test both.
    return {ResolveNumberingStyleFromPStyle(document, paragraph.p_style().val().value()), true};
  }
  return {nullptr, false};
}

std::shared_ptr<model::CTPPr> ApplyParagraphStyle(const doc::Document& document,
                                                  const model::CTDocDefaults* defaults,
                                                  const model::CTStyleWml* table_style,
                                                  const TableConditions& conditions,
                                                  const model::CTStyleWml* paragraph_style,
                                                  const model::CTPPr& direct) {
  const std::shared_ptr<model::CTPPrGeneral> style =
      ResolveParagraphStyle(document, paragraph_style);
  const std::shared_ptr<model::CTPPrGeneral> table =
      table_style ? ResolveTableStyle(document, table_style, conditions) : nullptr;
  // Numbering is looked up from `direct`, including the style named by its `p_style`, while the
  // style layer comes from `paragraph_style`. The num_pr that the style layer later fills into the
  // result plays no part in this lookup.
  const auto [numbering, from_style] = ResolveNumberingStyle(document, direct);

  // Starting from a copy of the direct formatting gives it precedence and also keeps those of its
  // fields that no field set lists.
  auto result = std::make_shared<model::CTPPr>(direct);
  const auto merge = [&](const std::shared_ptr<model::CTPPrGeneral>& layer) {
    if (layer) MergePPr(*layer, *result);
  };
  // Suppose `direct` has no `ind`, the level has a left indent of 720 and the style one of 360.
  // Numbering set on the paragraph itself gives 720; numbering found through the style gives 360.
  // When either layer is null, the order makes no difference.
  if (numbering && style && from_style) {
    merge(style);
    merge(numbering);
  } else {
    merge(numbering);
    merge(style);
  }
  merge(table);
  if (defaults && defaults->has_p_pr_default() && defaults->p_pr_default().has_p_pr()) {
    MergePPr(defaults->p_pr_default().p_pr(), *result);
  }
  return result;
}

// ---- Runs ----

void MergeCharacterStyleInSameLevel(const model::CTRPrWml& source, model::CTRPrWml& target) {
  if (IsEmptyMessage(source)) return;
  NoneToggleFields().FillIn(source, target);
  // Within a level, a derived style's explicit false fills the toggle and shuts out a true from
  // its base. Only the value left after this enters the exclusive-or between levels.
  ToggleFields().FillIn(source, target);
}

void MergeNoneToggleProperties(const model::CTRPrWml& source, model::CTRPrWml& target) {
  if (!IsEmptyMessage(source)) NoneToggleFields().FillIn(source, target);
}

// Serves paragraph styles as well as character styles, since it reads just the `r_pr` of each
// style in the chain.
std::shared_ptr<model::CTRPrWml> ResolveRprFromCharacterStyle(const doc::Document& document,
                                                              const model::CTStyleWml* style) {
  std::shared_ptr<model::CTRPrWml> result;
  ForEachStyleInChain(document, style, [&](const model::CTStyleWml& link) {
    if (!link.has_r_pr()) return;
    if (!result) result = std::make_shared<model::CTRPrWml>();
    MergeCharacterStyleInSameLevel(link.r_pr(), *result);
  });
  return result;
}

void MergeToggleProperty(const model::CTRPrWml* defaults, const model::CTRPrWml* direct,
                         const model::CTRPrWml* character, const model::CTRPrWml* paragraph,
                         const model::CTRPrWml* table, model::CTRPrWml& target,
                         const FieldDescriptor* field) {
  if (HasToggle(direct, field)) {
    SetToggle(target, field, ToggleValue(direct, field));
  } else if (HasToggle(defaults, field)) {
    // For toggles the defaults outrank the styles, unlike for ordinary properties: an explicit
    // false here turns off bold that a paragraph style sets.
    SetToggle(target, field, ToggleValue(defaults, field));
  } else if (ToggleValue(table, field) != ToggleValue(paragraph, field) !=
             ToggleValue(character, field)) {
    // Reached when an odd number of the three levels is true. The comparison groups from the left:
    // all three true gives (true != true) != true, which is true, while two give false. A false
    // outcome writes nothing, so a value already in the target would remain.
    SetToggle(target, field, true);
  }
}

void MergeToggleProperties(const model::CTRPrWml* defaults, const model::CTRPrWml* direct,
                           const model::CTRPrWml* character, const model::CTRPrWml* paragraph,
                           const model::CTRPrWml* table, model::CTRPrWml& target) {
  // Both descriptors of a pair are the same here, as source and target are CTRPrWml, so the first
  // one serves for reading the levels and for writing the target.
  for (const auto& [field, unused] : ToggleFields().pairs()) {
    MergeToggleProperty(defaults, direct, character, paragraph, table, target, field);
  }
}

std::shared_ptr<model::CTRPrWml> ApplyCharacterStyle(const doc::Document& document,
                                                     const model::CTDocDefaults* defaults,
                                                     const model::CTStyleWml* table_style,
                                                     const TableConditions& conditions,
                                                     const model::CTStyleWml* paragraph_style,
                                                     const model::CTStyleWml* character_style,
                                                     const model::CTRPrWml* direct) {
  // The result starts empty and not as a copy of `direct`, so a direct field outside the ordinary
  // and toggle sets does not reach it. ApplyParagraphStyle differs in this.
  auto result = std::make_shared<model::CTRPrWml>();

  std::shared_ptr<model::CTRPrWml> table;
  ForEachStyleInChain(document, table_style, [&](const model::CTStyleWml& link) {
    if (link.tbl_style_pr().empty()) return;
    ForEachApplicable(conditions, [&](model::STTblStyleOverrideType condition) {
      // Made as soon as a condition applies, even if no format is found for it. An empty level has
      // the same effect as a null one in the steps below.
      if (!table) table = std::make_shared<model::CTRPrWml>();
      const model::CTTblStylePr* format = ConditionalFormat(link, condition);
      if (format && format->has_r_pr()) MergeCharacterStyleInSameLevel(format->r_pr(), *table);
    });
  });
  const std::shared_ptr<model::CTRPrWml> paragraph =
      ResolveRprFromCharacterStyle(document, paragraph_style);
  const std::shared_ptr<model::CTRPrWml> character =
      ResolveRprFromCharacterStyle(document, character_style);
  const model::CTRPrWml* defaults_level =
      defaults && defaults->has_r_pr_default() && defaults->r_pr_default().has_r_pr()
          ? &defaults->r_pr_default().r_pr()
          : nullptr;

  // Strongest first, as fill-in requires. The raw pointers borrow from the shared pointers above,
  // which live until the function returns.
  const model::CTRPrWml* levels[] = {direct, character.get(), paragraph.get(), table.get(),
                                     defaults_level};
  for (const model::CTRPrWml* level : levels) {
    if (level) MergeNoneToggleProperties(*level, *result);
  }
  // The order of arguments differs from `levels`: defaults come first. All five are pointers of
  // one type, so the compiler would accept a swap.
  MergeToggleProperties(defaults_level, direct, character.get(), paragraph.get(), table.get(),
                        *result);
  // Must run last, because an explicit false first has to do its work in the layering. A direct
  // `cs` of false keeps out a true from the paragraph style and is then cleared, which leaves `cs`
  // absent.
  for (const auto& [field, unused] : FalseRemovedFields().pairs()) {
    if (result->GetReflection()->HasField(*result, field) && !ToggleValue(result.get(), field)) {
      result->GetReflection()->ClearField(result.get(), field);
    }
  }
  return result;
}

}  // namespace brevane::docs::core
