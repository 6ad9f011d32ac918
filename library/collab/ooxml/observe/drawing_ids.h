// The ids of shapes, which other elements refer to.
#pragma once

#include <memory>
#include <string_view>

namespace brevane::docs::ooxml {

namespace exporter {
class PartContext;
}  // namespace exporter

// Files the ink that a presentation export cached for the shape `old_id` of the part being written
// under its renumbered id. Does nothing outside presentation exports.
void ReplaceCachedInkId(const std::shared_ptr<exporter::PartContext>& part_context,
                        std::string_view old_id, std::string_view new_id);

}  // namespace brevane::docs::ooxml
