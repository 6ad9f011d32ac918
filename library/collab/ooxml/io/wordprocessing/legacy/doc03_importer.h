// The importer of legacy word files (.doc).
#pragma once

#include "collab/ooxml/io/legacy_bridge/legacy_importer.h"
#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

namespace brevane::docs::ooxml::importer::doc {

using cfb::kLegacyFileKeepKey;
using cfb::kLegacyFileOnlyKey;
using cfb::kLegacyFilePathKey;

using Doc03Importer = LegacyImporter<WordprocessingImporter, cfb::LegacyKind::kDoc>;

}  // namespace brevane::docs::ooxml::importer::doc
