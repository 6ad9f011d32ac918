// The failures of the import framework. Their codes reach the job's response unchanged.
#pragma once

#include "bedrock/error/error.h"

namespace brevane::docs::ooxml::importer {

inline constexpr ErrorConst kFileNotFoundError{14002, ""};
inline constexpr ErrorConst kNotOfficeFileError{14003, "not an office file"};
// Both name the part as "location: /word/document.xml" and have the failure as their cause.
inline constexpr ErrorConst kPartOpenError{14004, ""};
inline constexpr ErrorConst kPartWalkError{14005, ""};
// Expat's own name for input that ends before its root element does.
inline constexpr ErrorConst kIncompleteXmlError{3, "no element found"};
inline constexpr ErrorConst kNoReferenceResolverError{14006, "reference resolver not registered"};
inline constexpr ErrorConst kNoPackageContextError{14007, "packge context is null: "};
inline constexpr ErrorConst kBadReferenceError{14010, ""};
inline constexpr ErrorConst kNoPackageStrategyError{14011, "package strategy is nullptr "};
inline constexpr ErrorConst kNoPartProcessorError{14012, "no avaliable processor for strategy"};
inline constexpr ErrorConst kBadPartStrategyError{14012, "part strategy is not valid"};
inline constexpr ErrorConst kBadImportConfigError{14017, "import config is invalid"};
// 14019 is kImportCancelledError, of the walkers.
inline constexpr ErrorConst kImportNotSupportedError{14020, "Not Supported"};

}  // namespace brevane::docs::ooxml::importer
