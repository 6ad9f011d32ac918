/*
 * Describes as constant data how simple value elements become messages. Each spec pairs the
 * prototype of a message with attribute rules, and a rule names an attribute, the field it fills
 * and, where the text is not kept as written, a conversion.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_specs.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using element::handler::attr::kVal;
using element::handler::attr::W;

// The last item stands in for a missing w:val: a bare element converts "1" and gives true, while a
// written "off" gives false.
constexpr AttributeRule kOnOff[] = {{kVal, "val", Conversion::kOnOff, "1"}};
constexpr AttributeRule kText[] = {{kVal, "val"}};
// Reads the number at the start of the text, so " 12pt" gives 12.
constexpr AttributeRule kLeadingNumber[] = {{kVal, "val", Conversion::kLeadingInt32}};
constexpr AttributeRule kNumber[] = {{kVal, "val", Conversion::kInt32}};
constexpr AttributeRule kEnum[] = {{kVal, "val", Conversion::kEnum}};
constexpr AttributeRule kLanguage[] = {
    {kVal, "val"}, {W("eastAsia"), "east_asia"}, {W("bidi"), "bidi"}};

}  // namespace

const RecordSpec kOnOffRecord{.prototype = &PrototypeOf<model::CTOnOffWml>, .attributes = kOnOff};
const RecordSpec kStringRecord{.prototype = &PrototypeOf<model::CTStringWml>, .attributes = kText};
const RecordSpec kIdStringRecord{.prototype = &PrototypeOf<model::CTIdString>, .attributes = kText};
const RecordSpec kDecimalNumberRecord{.prototype = &PrototypeOf<model::CTDecimalNumber>,
                                      .attributes = kLeadingNumber};
const RecordSpec kUnsignedDecimalNumberRecord{
    .prototype = &PrototypeOf<model::CTUnsignedDecimalNumber>, .attributes = kNumber};
const RecordSpec kMergeRecord{.prototype = &PrototypeOf<model::CTHMerge>, .attributes = kEnum};
const RecordSpec kLanguageRecord{.prototype = &PrototypeOf<model::CTLanguage>,
                                 .attributes = kLanguage};

}  // namespace brevane::docs::ooxml::importer::doc
