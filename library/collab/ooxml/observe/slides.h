// What presentations add to the observers: media kinds, the groups of shape ids, index ranges.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/core/common/resource_type/resource_type.pb.h"
#include "collab/ooxml/tree/attributes.h"

namespace brevane::docs::model {
class CTEmbeddedWAVAudioFile;
class EGMedia;
}  // namespace brevane::docs::model

namespace brevane::docs::ooxml {

namespace importer {
class PartContext;
}  // namespace importer
namespace exporter {
class PartContext;
}  // namespace exporter

// The group under which the shape ids of a slide part get their global ids.
std::string GetSlidePageGroupString(const std::shared_ptr<importer::PartContext>& part_context);

// Audio or video for a file extension in lower case, else `default_type`.
core::slide::mutation::pb::ResourceType GetResourceType(
    std::string_view extension, core::slide::mutation::pb::ResourceType default_type);

// Whether the package being written can hold the file of `media`, which the model names by its
// resource: a model saved by an older import may name a file outside the package by its address.
// A medium without a file of its own, a track of an audio CD, misses none.
bool HoldsMediumFile(const std::shared_ptr<exporter::PartContext>& part,
                     const model::EGMedia& media);

// Whether the package being written can hold the file of a sound that a link or an effect plays;
// one that it cannot hold, such as a file that the source named but did not have, is left out
// with what plays it, since the element requires its relationship.
bool HoldsSoundFile(const std::shared_ptr<exporter::PartContext>& part,
                    const model::CTEmbeddedWAVAudioFile& sound);

// Makes the index `name` readable as a signed 32-bit number of 0 or more: a missing, unreadable or
// negative one becomes the largest.
void CheckAndFixCTIndexRange(Attributes& attributes, std::string_view name);

}  // namespace brevane::docs::ooxml
