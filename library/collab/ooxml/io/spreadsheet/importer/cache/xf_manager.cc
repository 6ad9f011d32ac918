/*
 * Takes over a styles message, prepares it once, and then answers look-ups straight from it.
 * SetStyle is the entry point: it stores the message, indexes the number formats, copies border
 * diagonals, and only then resolves palette colours and registers the table styles. The colour
 * work sits in the free functions, where fills and borders both go through
 * AssignColorRgbFromIndexed, so the palette rules live in one place. The getters share one bounds
 * check and return references into the stored message, which stay usable only while that message
 * is alive and unchanged.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/xf_manager.h"

#include <string>
#include <utility>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// Palette indexes that name the system's colours rather than entries of the palette.
constexpr int32_t kSystemForegroundIndex = 64;
constexpr int32_t kSystemBackgroundIndex = 65;

// The template takes the element type explicitly because it cannot be deduced from the arguments.
// With a list of two, indexes 0 and 1 give elements, while -1 and 2 give the shared default
// instance, so callers need no null check.
template <typename T, typename List>
const T& At(const List& list, int32_t index) {
  return index >= 0 && index < list.size() ? list.Get(index) : T::default_instance();
}

// The sides of a border whose colours come from the palette, in the order they are visited.
struct BorderSide {
  // Tested before `get` is called, because a protobuf mutable accessor creates a side that is
  // absent.
  bool (model::CTBorderSml::*has)() const;
  model::CTBorderPr* (model::CTBorderSml::*get)();
};
// The diagonal_up_pr and diagonal_down_pr slots are not listed, so the palette pass leaves the
// copies that SetStyle puts there untouched.
constexpr BorderSide kBorderSides[] = {
    {&model::CTBorderSml::has_start, &model::CTBorderSml::mutable_start},
    {&model::CTBorderSml::has_end, &model::CTBorderSml::mutable_end},
    {&model::CTBorderSml::has_left, &model::CTBorderSml::mutable_left},
    {&model::CTBorderSml::has_right, &model::CTBorderSml::mutable_right},
    {&model::CTBorderSml::has_top, &model::CTBorderSml::mutable_top},
    {&model::CTBorderSml::has_bottom, &model::CTBorderSml::mutable_bottom},
    {&model::CTBorderSml::has_diagonal, &model::CTBorderSml::mutable_diagonal},
    {&model::CTBorderSml::has_vertical, &model::CTBorderSml::mutable_vertical},
    {&model::CTBorderSml::has_horizontal, &model::CTBorderSml::mutable_horizontal},
};

}  // namespace

// A null argument becomes an empty message, so style_sheet_ can be dereferenced without a check
// here and in the getters. The message is edited in place, so others who share it see the changed
// borders and colours.
void XfManager::SetStyle(std::shared_ptr<model::CTStylesheet> style_sheet) {
  style_sheet_ = style_sheet ? std::move(style_sheet) : std::make_shared<model::CTStylesheet>();
  const auto& formats = style_sheet_->num_fmts().num_fmt();
  for (int32_t position = 0; position < formats.size(); ++position) {
    num_fmt_positions_.try_emplace(formats[position].num_fmt_id().value(), position);
  }
  // Before the palette is applied, so that these keep the diagonal's colour as written. A
  // direction written false ("0", as some producers write both on every border) draws no line.
  for (model::CTBorderSml& border : *style_sheet_->mutable_borders()->mutable_border()) {
    if (!border.has_diagonal()) continue;
    if (border.diagonal_up().value()) *border.mutable_diagonal_up_pr() = border.diagonal();
    if (border.diagonal_down().value()) *border.mutable_diagonal_down_pr() = border.diagonal();
  }
  TransformIndexedValue2Rgb();
  InitTableStyles();
}

void XfManager::TransformIndexedValue2Rgb() {
  // The presence of the palette is what counts, not its size: one that is present but has no
  // entries still turns index 5 into opaque black.
  if (!style_sheet_->colors().has_indexed_colors()) return;
  const model::CTStylesheet& palette_owner = *style_sheet_;
  for (model::CTFontSml& font : *style_sheet_->mutable_fonts()->mutable_font()) {
    // The has_ checks here and below keep the mutable accessors from adding an empty colour, font,
    // fill or border to an element that had none.
    if (font.has_color()) AssignColorRgbFromIndexed(palette_owner, *font.mutable_color());
  }
  for (model::CTFillSml& fill : *style_sheet_->mutable_fills()->mutable_fill()) {
    AssignFillRgbFromIndexed(palette_owner, fill);
  }
  for (model::CTBorderSml& border : *style_sheet_->mutable_borders()->mutable_border()) {
    AssignBorderRgbFromIndexed(palette_owner, border);
  }
  for (model::CTDxf& dxf : *style_sheet_->mutable_dxfs()->mutable_dxf()) {
    if (dxf.has_font() && dxf.font().has_color()) {
      AssignColorRgbFromIndexed(palette_owner, *dxf.mutable_font()->mutable_color());
    }
    if (dxf.has_fill()) AssignFillRgbFromIndexed(palette_owner, *dxf.mutable_fill());
    if (dxf.has_border()) AssignBorderRgbFromIndexed(palette_owner, *dxf.mutable_border());
  }
}

void XfManager::InitTableStyles() {
  for (const model::CTTableStyleSml& style : style_sheet_->table_styles().table_style()) {
    // Each table style is copied, so the map's entries stay independent of the list inside the
    // styles part.
    table_styles_[style.name().value()] = std::make_shared<model::CTTableStyleSml>(style);
  }
}

const model::CTXf& XfManager::GetXf(int32_t index) const {
  return At<model::CTXf>(style_sheet_->cell_xfs().xf(), index);
}

const model::CTFontSml& XfManager::GetFont(int32_t index) const {
  return At<model::CTFontSml>(style_sheet_->fonts().font(), index);
}

const model::CTFillSml& XfManager::GetFill(int32_t index) const {
  return At<model::CTFillSml>(style_sheet_->fills().fill(), index);
}

const model::CTBorderSml& XfManager::GetBorder(int32_t index) const {
  return At<model::CTBorderSml>(style_sheet_->borders().border(), index);
}

const model::CTDxf& XfManager::GetDxf(int32_t index) const {
  return At<model::CTDxf>(style_sheet_->dxfs().dxf(), index);
}

const model::CTNumFmtSml& XfManager::GetNumFmt(int32_t id) const {
  const auto position = num_fmt_positions_.find(id);
  if (position == num_fmt_positions_.end()) return model::CTNumFmtSml::default_instance();
  // The map holds positions rather than pointers, so the format is read from the list at each
  // call.
  return At<model::CTNumFmtSml>(style_sheet_->num_fmts().num_fmt(), position->second);
}

void AssignColorRgbFromIndexed(const model::CTStylesheet& style_sheet, model::CTColorSml& color) {
  if (!color.has_indexed()) return;
  const int32_t index = color.indexed().value();
  const auto& palette = style_sheet.colors().indexed_colors().rgb_color();
  // The system's foreground and background colours follow the palette: past a palette that does
  // not list them they stay automatic, as the file drew them, rather than black.
  if (index >= palette.size() &&
      (index == kSystemForegroundIndex || index == kSystemBackgroundIndex)) {
    return;
  }
  std::string rgb = "FF000000";
  if (index >= 0 && index < palette.size()) {
    // Returning here, before the colour is touched, keeps its index. Only an index outside the
    // palette, a negative one included, goes on with the black set above.
    if (!palette[index].has_rgb()) return;
    rgb = palette[index].rgb().value();
    // A fully transparent palette entry is meant as opaque.
    if (rgb.starts_with("00")) rgb.replace(0, 2, "FF");
  }
  color.mutable_rgb()->set_value(std::move(rgb));
  // Once the index is gone, a second pass over the same colour stops at the first check of this
  // function.
  color.clear_indexed();
}

void AssignFillRgbFromIndexed(const model::CTStylesheet& style_sheet, model::CTFillSml& fill) {
  if (!fill.has_pattern_fill()) return;
  model::CTPatternFill& pattern = *fill.mutable_pattern_fill();
  if (pattern.has_bg_color()) AssignColorRgbFromIndexed(style_sheet, *pattern.mutable_bg_color());
  if (pattern.has_fg_color()) AssignColorRgbFromIndexed(style_sheet, *pattern.mutable_fg_color());
}

void AssignBorderRgbFromIndexed(const model::CTStylesheet& style_sheet,
                                model::CTBorderSml& border) {
  for (const BorderSide& side : kBorderSides) {
    // The order of the tests matters: `get` is a mutable accessor and runs only after `has` has
    // confirmed the side, so a border with just a top does not gain seven empty sides.
    if ((border.*side.has)() && (border.*side.get)()->has_color()) {
      AssignColorRgbFromIndexed(style_sheet, *(border.*side.get)()->mutable_color());
    }
  }
}

}  // namespace brevane::docs::ooxml::importer::sheet
