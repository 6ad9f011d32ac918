// Where the part handlers of a spreadsheet import hand their commands and events out.
#pragma once

#include "collab/ooxml/io/importer/base/committer.h"

namespace brevane::docs::ooxml::importer::sheet {

using SpreadsheetCommitter = Committer;
using SpreadsheetCommitterFactory = CommitterFactory;

}  // namespace brevane::docs::ooxml::importer::sheet
