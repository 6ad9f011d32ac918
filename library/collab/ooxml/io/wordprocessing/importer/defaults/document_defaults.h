// The document-wide parts of a word document made from a source that has none of its own, such as
// HTML or plain text. Each call builds a new message, which the caller may change.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

std::shared_ptr<model::CTSettings> DefaultSettings();
std::shared_ptr<model::CTFontsList> DefaultFontsList();
// Document defaults and latent styles; no style definitions.
std::shared_ptr<model::CTStyles> DefaultStyle();

using FontTable = std::unordered_map<std::string, std::shared_ptr<model::CTFontWml>>;

// The font of `table` under `name`, made with that name when there is none.
std::shared_ptr<model::CTFontWml> CreateMutableFont(const std::string& name, FontTable& table);

}  // namespace brevane::docs::ooxml::importer::doc
