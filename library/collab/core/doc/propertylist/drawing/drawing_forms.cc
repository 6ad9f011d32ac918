/*
 * Tidies a drawing that may be incomplete and tells whether it is still unusable. A drawing has an
 * anchored or an inline form, and where both are present the anchor is looked at first.
 * HandleInvalidData changes the message in place, while FindDrawingFlaw only reads it and names
 * the first flaw it meets.
 */
#include "collab/core/doc/propertylist/drawing/drawing_forms.h"

namespace brevane::docs::core::doc {
namespace {

constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// Tests presence, not value: an edge of zero counts as given.
bool IsComplete(const model::CTEffectExtent& extent) {
  return extent.has_l() && extent.has_t() && extent.has_r() && extent.has_b();
}

template <typename Position>
void FixPosition(Position& position) {
  // A position needs an alignment or an offset. One with neither gets an explicit offset of zero,
  // and an offset already there is kept.
  if (position.align() == 0 && !position.has_pos_offset())
    position.mutable_pos_offset()->set_value(0);
}

}  // namespace

// Creates whatever is absent on the way, so a drawing with neither form gains an inline one. Call
// it only where such a change is acceptable.
model::CTGraphicalObjectData* GetGraphicalObjectData(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor())
    return drawing.mutable_anchor()->mutable_graphic()->mutable_graphic_data();
  return drawing.mutable_inline_keyword()->mutable_graphic()->mutable_graphic_data();
}

void HandleInvalidData(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor() && drawing.anchor().has_effect_extent() &&
      !IsComplete(drawing.anchor().effect_extent())) {
    // A partial extent is dropped whole rather than filled up with guessed edges.
    drawing.mutable_anchor()->clear_effect_extent();
  }
  if (drawing.has_inline_keyword() && drawing.inline_keyword().has_effect_extent() &&
      !IsComplete(drawing.inline_keyword().effect_extent())) {
    drawing.mutable_inline_keyword()->clear_effect_extent();
  }
  if (drawing.has_anchor()) {
    // Tested first because the mutable getter would create a position that the drawing lacks.
    if (drawing.anchor().has_position_h())
      FixPosition(*drawing.mutable_anchor()->mutable_position_h());
    if (drawing.anchor().has_position_v())
      FixPosition(*drawing.mutable_anchor()->mutable_position_v());
  }
  model::CTGraphicalObjectData& data = *GetGraphicalObjectData(drawing);
  // A picture with none of these parts is an empty shell. Once it is gone, graphic data that
  // declares a picture is caught by FindDrawingFlaw.
  if (data.has_pic() && !data.pic().has_nv_pic_pr() && !data.pic().has_blip_fill() &&
      !data.pic().has_sp_pr() && !data.pic().has_is_not_auto_fit_layout()) {
    data.clear_pic();
  }
  if (drawing.has_anchor() && drawing.has_inline_keyword()) {
    if (drawing.anchor().has_graphic() && drawing.anchor().has_doc_pr()) {
      drawing.clear_inline_keyword();
    } else if (drawing.inline_keyword().has_graphic() && drawing.inline_keyword().has_doc_pr()) {
      drawing.clear_anchor();
    }
  }
}

std::optional<DrawingFlaw> FindDrawingFlaw(const model::CTDrawingWml& drawing) {
  const bool anchor = drawing.has_anchor();
  // With neither form present, the default inline message has no graphic, so that case ends here
  // too.
  if (anchor ? !drawing.anchor().has_graphic() : !drawing.inline_keyword().has_graphic()) {
    return DrawingFlaw{.what = "no graphic"};
  }
  const model::CTGraphicalObject& graphic =
      anchor ? drawing.anchor().graphic() : drawing.inline_keyword().graphic();
  if (!graphic.has_graphic_data()) return DrawingFlaw{.what = "a graphic without its data"};
  // Only data whose URI declares a picture must hold one. Other kinds of graphic pass.
  if (graphic.graphic_data().uri().value() == kPictureUri && !graphic.graphic_data().has_pic()) {
    return DrawingFlaw{.what = "the graphic of a picture without its picture"};
  }
  if (drawing.has_inline_keyword()) {
    const model::CTInline& form = drawing.inline_keyword();
    // An inline form must have an extent, while an anchored one may go without but not have half
    // of one. A width or height of zero passes, as only presence is tested.
    if (!form.has_extent()) {
      return DrawingFlaw{.what = "an inline form without an extent",
                         .log = "inline lack of extent"};
    }
    if (!form.extent().has_cx() || !form.extent().has_cy()) {
      return DrawingFlaw{.what = "an inline extent without its width or height",
                         .log = "inline extent lack of cx or cy"};
    }
  }
  if (anchor) {
    const model::CTAnchor& form = drawing.anchor();
    if (form.has_extent() && (!form.extent().has_cx() || !form.extent().has_cy())) {
      return DrawingFlaw{.what = "an anchored extent without its width or height",
                         .log = "anchor extent lack of cx or cy"};
    }
    if (form.has_wrap_tight() && !form.wrap_tight().has_wrap_polygon()) {
      return DrawingFlaw{.what = "a tight wrap without its polygon",
                         .log = "anchor wrapTight lack of wrapPolygon"};
    }
    if (form.has_wrap_through() && !form.wrap_through().has_wrap_polygon()) {
      return DrawingFlaw{.what = "a wrap through without its polygon",
                         .log = "anchor wrapThrough lack of wrapPolygon"};
    }
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
