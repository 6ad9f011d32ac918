/*
 * Gives the exporter's sources one shared logger, named "exporter" in its output.
 */
#pragma once

#include "bedrock/logging/log.h"

namespace brevane::docs::ooxml::exporter {

inline constexpr Logger kLogger{"exporter"};

}  // namespace brevane::docs::ooxml::exporter
