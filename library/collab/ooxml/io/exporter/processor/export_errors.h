// The failures of the export framework. Their codes reach the job's response unchanged.
#pragma once

#include "bedrock/error/error.h"

namespace brevane::docs::ooxml::exporter {

inline constexpr ErrorConst kBadPartStrategyError{15004, "invalid part strategy"};
inline constexpr ErrorConst kBadAssetStrategyError{15004, "invalid asset part strategy"};
inline constexpr ErrorConst kNoVisitorError{15006, "Visitor Can't be Created in VisitorFactory"};
inline constexpr ErrorConst kEncryptionError{15012, "exporter file encypted failed"};

}  // namespace brevane::docs::ooxml::exporter
