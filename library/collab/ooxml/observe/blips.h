// Pictures: a raster image, and for an SVG picture the SVG file in an extension of the blip. The
// models of word documents and workbooks keep both; a presentation's keeps one reference per
// picture, which for an SVG picture is the SVG file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml {

namespace exporter {
class PartContext;
}  // namespace exporter

// The URI of the extension that holds the SVG file of a picture.
inline constexpr std::string_view kSvgBlipExtensionUri = "{96DAC541-7B7A-43D3-8B79-37D633B846F1}";

// Translates the references of the SVG files of `blip`. A link is translated into the embed.
void TransSvgId(const std::function<std::string(const std::string&)>& translate,
                model::CTBlip& blip);

// Moves the SVG file, if any, into the embed of `blip` and drops its extensions.
void ConvertSvgImportData(model::CTBlip& blip);

// For a blip whose embed is an .svg resource: adds the SVG extension and makes the embed the
// raster rendition that the resource collector holds for it, or removes it when there is none,
// telling the rendition, by the stand-in of `model_id` (the blip's id in the model), as a picture
// left out without its image.
void ConvertSvgExportData(const std::shared_ptr<exporter::PartContext>& part_context,
                          model::CTBlip& blip, std::string_view model_id);

}  // namespace brevane::docs::ooxml
