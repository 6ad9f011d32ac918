// The commands of presentations, each with its filter chain.
#pragma once

#include "converter/base/command_table.h"
#include "converter/slide/sync_convert.h"

namespace brevane::docs::converter::slide {

// Commands 5, 10, 11 and 13 have none; a streamed import answers by slides.
const CommandTable& SlideCommands();

}  // namespace brevane::docs::converter::slide
