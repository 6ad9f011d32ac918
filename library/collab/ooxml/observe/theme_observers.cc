#include <array>
#include <utility>

#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/observe/theme.h"

namespace brevane::docs::ooxml {
namespace {

using model::CTColorDmlA;
using model::CTColorScheme;

struct SrgbSlot {
  CTColorDmlA* (CTColorScheme::*slot)();
  std::string_view value;
};

// The colours of the Office theme after its two system colours.
constexpr std::array<SrgbSlot, 10> kSrgbSlots = {{
    {&CTColorScheme::mutable_dk2, "44546A"},
    {&CTColorScheme::mutable_lt2, "E7E6E6"},
    {&CTColorScheme::mutable_accent1, "4472C4"},
    {&CTColorScheme::mutable_accent2, "ED7D31"},
    {&CTColorScheme::mutable_accent3, "A5A5A5"},
    {&CTColorScheme::mutable_accent4, "FFC000"},
    {&CTColorScheme::mutable_accent5, "5B9BD5"},
    {&CTColorScheme::mutable_accent6, "70AD47"},
    {&CTColorScheme::mutable_hlink, "0563C1"},
    {&CTColorScheme::mutable_fol_hlink, "954F72"},
}};

constexpr std::string_view kDefaultSchemeName = "Office";

// A colour of any form; a system colour counts only with its value.
bool HoldsColor(const CTColorDmlA& slot) {
  return slot.has_scrgb_clr() || slot.has_srgb_clr() || slot.has_hsl_clr() ||
         slot.sys_clr().val() != model::STSystemColorVal_PBDEFAULT || slot.has_scheme_clr() ||
         slot.has_prst_clr();
}

void FixSystemColor(CTColorDmlA& slot, model::STSystemColorVal value) {
  if (!HoldsColor(slot)) slot.mutable_sys_clr()->set_val(value);
}

template <typename Scheme>
void FixName(Scheme& scheme) {
  if (!scheme.has_name()) scheme.mutable_name()->set_value(std::string(kDefaultSchemeName));
}

// The entries that the schema asks of each style list of a format scheme.
constexpr int kStyleListMinimum = 3;

// Fills an empty list with the Office theme's entries and repeats the last entry of a short one,
// so that a style reference that names a missing entry gets the nearest one that the theme has.
template <typename Entry>
void PadStyleList(google::protobuf::RepeatedPtrField<Entry>& list,
                  const google::protobuf::RepeatedPtrField<Entry>& office) {
  if (list.empty()) list = office;
  while (!list.empty() && list.size() < kStyleListMinimum) {
    Entry last = list.Get(list.size() - 1);
    *list.Add() = std::move(last);
  }
}

}  // namespace

void PadStyleLists(model::CTStyleMatrix& format) {
  if (format.fill_style_lst().eg_fill_properties_size() >= kStyleListMinimum &&
      format.ln_style_lst().ln_size() >= kStyleListMinimum &&
      format.effect_style_lst().effect_style_size() >= kStyleListMinimum &&
      format.bg_fill_style_lst().eg_fill_properties_size() >= kStyleListMinimum) {
    return;
  }
  const model::CTOfficeStyleSheet office = DefaultTheme();
  const model::CTStyleMatrix& defaults = office.theme_elements().fmt_scheme();
  PadStyleList(*format.mutable_fill_style_lst()->mutable_eg_fill_properties(),
               defaults.fill_style_lst().eg_fill_properties());
  PadStyleList(*format.mutable_ln_style_lst()->mutable_ln(), defaults.ln_style_lst().ln());
  PadStyleList(*format.mutable_effect_style_lst()->mutable_effect_style(),
               defaults.effect_style_lst().effect_style());
  PadStyleList(*format.mutable_bg_fill_style_lst()->mutable_eg_fill_properties(),
               defaults.bg_fill_style_lst().eg_fill_properties());
}

void TryFixClrScheme(model::CTBaseStyles& styles) {
  CTColorScheme& scheme = *styles.mutable_clr_scheme();
  FixSystemColor(*scheme.mutable_dk1(), model::STSystemColorVal_windowText);
  FixSystemColor(*scheme.mutable_lt1(), model::STSystemColorVal_window);
  for (const SrgbSlot& entry : kSrgbSlots) {
    CTColorDmlA& slot = *(scheme.*entry.slot)();
    if (!HoldsColor(slot))
      slot.mutable_srgb_clr()->mutable_val()->set_value(std::string(entry.value));
  }
  FixName(scheme);
}

bool IsInvalidTheme(const model::CTOfficeStyleSheet& sheet) {
  if (!sheet.has_theme_elements()) return true;
  const model::CTBaseStyles& elements = sheet.theme_elements();
  if (!elements.has_font_scheme() || !elements.font_scheme().has_name()) return true;
  const model::CTStyleMatrix& format = elements.fmt_scheme();
  if (!elements.has_fmt_scheme() || !format.has_name() ||
      format.fill_style_lst().eg_fill_properties().empty() || format.ln_style_lst().ln().empty() ||
      format.effect_style_lst().effect_style().empty() ||
      format.bg_fill_style_lst().eg_fill_properties().empty()) {
    return true;
  }
  const CTColorScheme& colors = elements.clr_scheme();
  if (!elements.has_clr_scheme() || !colors.has_name() || !colors.has_fol_hlink()) return true;
  const CTColorDmlA& followed = colors.fol_hlink();
  return followed.has_scrgb_clr() && !followed.scrgb_clr().has_r();
}

namespace observe {
namespace {

// A colour scheme that lacks colours and a format scheme whose lists are short are repaired; a
// theme that lacks more is replaced.
bool ExportTheme(const std::shared_ptr<ExportContext>& context, bool&,
                 model::CTOfficeStyleSheet& sheet, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  if (sheet.theme_elements().has_clr_scheme()) TryFixClrScheme(*sheet.mutable_theme_elements());
  // A scheme without its name is still whole.
  if (sheet.theme_elements().has_font_scheme()) {
    FixName(*sheet.mutable_theme_elements()->mutable_font_scheme());
  }
  if (sheet.theme_elements().has_fmt_scheme()) {
    FixName(*sheet.mutable_theme_elements()->mutable_fmt_scheme());
    PadStyleLists(*sheet.mutable_theme_elements()->mutable_fmt_scheme());
  }
  if (IsInvalidTheme(sheet)) sheet = DefaultTheme();
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTOfficeStyleSheet", .export_before = rio::MakeObserveExportFunc<ExportTheme>()},
};

}  // namespace

HookTable ThemeObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
