// What a legacy file's own records say that it holds, read before its conversion, and what the
// package converted from it holds, so that a conversion that lost most of the file is told.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "collab/core/base/compound_storage/storage.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

namespace brevane::docs::cfb {

// Counts of a document's content. Which are set depends on its kind: a workbook's worksheets and
// their cells of a value (a number, a text, a formula, a truth or an error), a word document's
// characters of its main text (its paragraph marks among them) and, of a legacy file, how many of
// them read as zeros, as where a block of the file was lost; a presentation's slides. What a
// file's records do not tell stays unset.
struct LegacyCensus {
  std::optional<uint64_t> sheets;
  std::optional<uint64_t> cells;
  std::optional<uint64_t> characters;
  std::optional<uint64_t> zeroed_characters;
  std::optional<uint64_t> slides;
  // Of a legacy file, the first byte of its main stream at which records that must be there read
  // as zeros, as where a block was lost: what they held is lost, though the counts may not show it.
  std::optional<uint64_t> zeroed_at;
};

// What the records of the main stream `stream` of `storage` say that its document holds. Records
// that cannot be read (zeros where a block was lost) are not counted.
LegacyCensus ReadLegacyCensus(LegacyKind kind, compound_storage::Storage& storage,
                              std::string_view stream);

// What the package at `package`, converted from a legacy file of the kind `kind`, holds.
LegacyCensus ReadConvertedCensus(LegacyKind kind, const std::string& package);

// How a conversion that gave `given` compares with what the file's records, `recorded`, hold.
struct CensusLoss {
  std::string lost;           // What was lost, as a warning says it; empty when nothing much was.
  bool nothing_left = false;  // Whether the conversion gave none of what the records hold.
};
CensusLoss CompareCensus(LegacyKind kind, const LegacyCensus& recorded, const LegacyCensus& given);

}  // namespace brevane::docs::cfb
