// The rows of the settings part: the settings, read child by child into one message that is
// submitted under "settings".
#pragma once

#include <span>
#include <string_view>

#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

namespace brevane::docs::ooxml::importer::doc {

std::span<const ElementRow> SettingsRows();
// The on/off elements of the settings and of their compatibility options.
std::span<const std::string_view> SettingsOnOffElements();

}  // namespace brevane::docs::ooxml::importer::doc
