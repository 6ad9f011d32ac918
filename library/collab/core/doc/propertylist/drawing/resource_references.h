// The pictures and workbooks that drawings and embedded objects refer to.
#pragma once

#include <string>
#include <vector>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// The non-empty picture references of `drawing`: of its picture, its shape's fill and its group,
// first in the anchored and then in the inline form. One that occurs twice is listed twice.
std::vector<std::string> GetDrawingUrl(const model::CTDrawingWml& drawing);

// Whether the group of `data` has a picture, a shape or a group among its children.
bool HasWgpPic(const model::CTGraphicalObjectData& data);

// Appends the non-empty picture references of `group`, depth first.
void ExtractWgpPics(const model::CTWordprocessingGroupMsWpg& group, std::vector<std::string>& urls);

// The id of the workbook of the drawing's chart: the first that is set, even to the empty text, of
// the chart and the extended chart, in the anchored and then in the inline form.
std::string GetDrawingChartRid(const model::CTDrawingWml& drawing);

// The ids that are set in the image data of the object's shapes.
std::vector<std::string> GetEmbeddedImage(const model::CTObject& object);

}  // namespace brevane::docs::core::doc::propertylist
