// The stored content of one sheet of a model file, read for a rebuild: the cells of a large sheet,
// one set-range mutation with a position per cell and a value table, would take many times the
// room of their bytes as messages, so its positions and values stay bytes until they are applied.
#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "collab/core/sheet/command/rebuild/rebuild_document.h"

namespace brevane::docs::converter::sheet {

// A set-range mutation of more positions than this keeps them as bytes.
inline constexpr size_t kStoredPositionsFrom = size_t{1} << 16;

// Reads `bytes`, a Revision, into commands, as parsing the message and reading each of its
// commands would: `failure()` for bytes that are no Revision (a position that does not read
// included), the error of the first mutation that names no kind. A set-range mutation of more
// than kStoredPositionsFrom positions holds no positions and an empty value table; both go to
// `stored`, over bytes of their own, each entry of the table checked to read, and `bytes` is let
// go.
ErrorOr<core::sheet::SheetCommandList> ReadStoredSheet(std::shared_ptr<const std::string> bytes,
                                                       const ErrorConst& failure,
                                                       core::sheet::StoredPositionsMap& stored);

}  // namespace brevane::docs::converter::sheet
