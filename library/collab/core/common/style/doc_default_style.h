#pragma once

#include <memory>

#include "collab/core/common/style/default_style.pb.h"

namespace brevane::docs::core::style {

// A new message that holds the built-in display defaults of word documents in `doc`.
std::shared_ptr<DefaultStyle> CreateDocDefaultStyle();

}  // namespace brevane::docs::core::style
