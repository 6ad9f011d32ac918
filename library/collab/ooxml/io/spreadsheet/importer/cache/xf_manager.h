// The styles part of a spreadsheet import, and the look-ups of its lists by index.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// Holds the styles part from the moment it is read; before that, and without one, an empty one,
// so that every look-up works. Look-ups return the element inside the styles part, or the type's
// empty message for an index that the part does not hold; callers copy what they change. Copies
// share the styles part and the table styles.
class XfManager {
 public:
  XfManager() : style_sheet_(std::make_shared<model::CTStylesheet>()) {}

  // Takes the part's message over and prepares it: indexes its number formats and table styles,
  // copies each border's diagonal into the slots of the directions it sets true, and, when the part
  // has a palette of its own, turns the palette indexes of fonts, fills, borders and differential
  // formats into RGB colours.
  void SetStyle(std::shared_ptr<model::CTStylesheet> style_sheet);

  const model::CTXf& GetXf(int32_t index) const;
  const model::CTFontSml& GetFont(int32_t index) const;
  const model::CTFillSml& GetFill(int32_t index) const;
  const model::CTBorderSml& GetBorder(int32_t index) const;
  const model::CTDxf& GetDxf(int32_t index) const;
  // By `num_fmt_id`, the first format of that id. Built-in ids that the part does not define give
  // the empty format.
  const model::CTNumFmtSml& GetNumFmt(int32_t id) const;

  // The custom table styles by name; a later style of a name replaces an earlier one.
  const StringMap<std::shared_ptr<model::CTTableStyleSml>>& table_styles() const {
    return table_styles_;
  }
  const std::shared_ptr<model::CTStylesheet>& style_sheet() const { return style_sheet_; }

 private:
  void TransformIndexedValue2Rgb();
  void InitTableStyles();

  std::shared_ptr<model::CTStylesheet> style_sheet_;
  std::unordered_map<int32_t, int32_t> num_fmt_positions_;
  StringMap<std::shared_ptr<model::CTTableStyleSml>> table_styles_;
};

// Each gives the palette index of a colour (of the fill's pattern colours, of the border's sides)
// as the RGB colour of `style_sheet`'s palette: an index outside it as opaque black, a fully
// transparent entry as opaque. A palette entry without a value leaves the colour as it is.
void AssignColorRgbFromIndexed(const model::CTStylesheet& style_sheet, model::CTColorSml& color);
void AssignFillRgbFromIndexed(const model::CTStylesheet& style_sheet, model::CTFillSml& fill);
void AssignBorderRgbFromIndexed(const model::CTStylesheet& style_sheet, model::CTBorderSml& border);

}  // namespace brevane::docs::ooxml::importer::sheet
