// Where the part handlers of a presentation import put their commands and events.
#pragma once

#include "collab/ooxml/io/importer/base/committer.h"

namespace brevane::docs::ooxml::importer::slide {

using PresentationCommitter = Committer;
using PresentationCommitterFactory = CommitterFactory;

}  // namespace brevane::docs::ooxml::importer::slide
