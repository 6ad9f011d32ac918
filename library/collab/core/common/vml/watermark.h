#pragma once

namespace brevane::docs {
namespace model {
class CTPictureWml;
}  // namespace model

namespace core::vml {

// Whether the picture's first shape has the id of a text or picture watermark.
bool IsWaterMark(const model::CTPictureWml& picture);

}  // namespace core::vml
}  // namespace brevane::docs
