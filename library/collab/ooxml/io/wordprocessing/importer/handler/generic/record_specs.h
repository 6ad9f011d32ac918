// The specs of the elements that carry one value, shared by the tables.
#pragma once

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// An on/off element: true without w:val.
extern const RecordSpec kOnOffRecord;
// A w:val kept as written.
extern const RecordSpec kStringRecord;
extern const RecordSpec kIdStringRecord;
// A w:val read as C's strtoll reads decimal digits.
extern const RecordSpec kDecimalNumberRecord;
extern const RecordSpec kUnsignedDecimalNumberRecord;
// w:hMerge and w:vMerge.
extern const RecordSpec kMergeRecord;
extern const RecordSpec kLanguageRecord;

}  // namespace brevane::docs::ooxml::importer::doc
