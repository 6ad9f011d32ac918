/*
 * Collects the ids of pictures, chart workbooks and embedded images from a message. The functions
 * that take a drawing read both of its forms through BothForms, where an unset form reads as an
 * empty message and adds nothing. Groups are left to ExtractWgpPics, which calls itself for nested
 * ones.
 */
#include "collab/core/doc/propertylist/drawing/resource_references.h"

#include <algorithm>
#include <array>

namespace brevane::docs::core::doc::propertylist {
namespace {

std::array<const model::CTGraphicalObjectData*, 2> BothForms(const model::CTDrawingWml& drawing) {
  return {&drawing.anchor().graphic().graphic_data(),
          &drawing.inline_keyword().graphic().graphic_data()};
}

// `filled` is a picture, or the properties of a shape.
void AddUrl(const auto& filled, std::vector<std::string>& urls) {
  const std::string& url = filled.blip_fill().blip().embed().value();
  if (!url.empty()) urls.push_back(url);
}

}  // namespace

std::vector<std::string> GetDrawingUrl(const model::CTDrawingWml& drawing) {
  std::vector<std::string> urls;
  for (const auto* data : BothForms(drawing)) {
    AddUrl(data->pic(), urls);
    AddUrl(data->wsp().sp_pr(), urls);
    ExtractWgpPics(data->wgp(), urls);
  }
  return urls;
}

bool HasWgpPic(const model::CTGraphicalObjectData& data) {
  // Looks at the direct children without following them: an empty nested group already counts,
  // though ExtractWgpPics finds no picture in it.
  return std::ranges::any_of(data.wgp().eg_wordprocessing_group_ms_wpg(), [](const auto& child) {
    return child.has_pic() || child.has_wsp() || child.has_grp_sp();
  });
}

void ExtractWgpPics(const model::CTWordprocessingGroupMsWpg& group,
                    std::vector<std::string>& urls) {
  for (const auto& child : group.eg_wordprocessing_group_ms_wpg()) {
    if (child.has_pic()) {
      AddUrl(child.pic(), urls);
    } else if (child.has_wsp()) {
      AddUrl(child.wsp().sp_pr(), urls);
    } else {
      // A child of another kind lands here as well; its unset `grp_sp` reads as an empty group,
      // which ends the recursion.
      ExtractWgpPics(child.grp_sp(), urls);
    }
  }
}

std::string GetDrawingChartRid(const model::CTDrawingWml& drawing) {
  for (const auto* data : BothForms(drawing)) {
    const auto& workbook = data->chart_ex().chart_space().external_data();
    // An id set to the empty text ends the search, so the id of an extended chart behind it is not
    // returned.
    if (workbook.has_id()) return workbook.id().value();
    const auto& extended = data->chart_ex().chart_space_ex().chart_data().external_data();
    if (extended.has_id()) return extended.id().value();
  }
  return {};
}

std::vector<std::string> GetEmbeddedImage(const model::CTObject& object) {
  std::vector<std::string> ids;
  for (const auto& shape : object.shape()) {
    for (const auto& image : shape.imagedata()) {
      if (image.has_id()) ids.push_back(image.id().value());
    }
  }
  return ids;
}

}  // namespace brevane::docs::core::doc::propertylist
