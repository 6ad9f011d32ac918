/*
 * Builds an inline picture drawing from a JSON template and converts lengths to the EMU its size
 * is given in. LengthToEmu answers 0 for a length it can't use, and BuildDrawingProp takes 0 as
 * leaving the template's size alone.
 */
#include "converter/word/base/drawing.h"

#include <cmath>
#include <memory>
#include <string>

#include "collab/core/base/measure/unit.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::word {
namespace {

constexpr size_t kDrawingIdLength = 6;

}  // namespace

std::shared_ptr<model::CTDrawingWml> BuildDrawingProp(std::string_view json, int32_t cx, int32_t cy,
                                                      const std::string& reference) {
  ErrorOr<model::CTDrawingWml> parsed = JsonToPb<model::CTDrawingWml>(json, false);
  if (!parsed.ok()) return nullptr;
  auto drawing = std::make_shared<model::CTDrawingWml>(*parsed);
  auto* inline_form = drawing->mutable_inline_keyword();
  // Replaces any id from the template, so drawings built from one template don't all repeat it.
  inline_form->mutable_doc_pr()->mutable_id()->set_value(
      core::uniqueid::GenerateUniqueId(kDrawingIdLength));
  auto* picture = inline_form->mutable_graphic()->mutable_graphic_data()->mutable_pic();
  picture->mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value(reference);
  auto* ext = picture->mutable_sp_pr()->mutable_xfrm()->mutable_ext();
  // Each dimension goes into both the picture's own extent and the inline one, keeping them equal.
  // With cx 914400 and cy 0, only the width changes.
  if (cx > 0) {
    ext->mutable_cx()->set_value(cx);
    inline_form->mutable_extent()->mutable_cx()->set_value(cx);
  }
  if (cy > 0) {
    ext->mutable_cy()->set_value(cy);
    inline_form->mutable_extent()->mutable_cy()->set_value(cy);
  }
  return drawing;
}

int32_t LengthToEmu(double value, std::string_view unit) {
  // Written as a negation so that NaN gives 0 too.
  if (!(value > 0)) return 0;
  ErrorOr<double> emu = model::unit::ToEMU(value, unit);
  return emu.ok() ? static_cast<int32_t>(std::lround(*emu)) : 0;
}

}  // namespace brevane::docs::converter::word
