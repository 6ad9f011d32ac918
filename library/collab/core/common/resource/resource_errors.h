#pragma once

#include "bedrock/error/error.h"

namespace brevane::docs::core::resource {

// Callers tell these apart by their codes; only one has a message.
inline constexpr ErrorConst InvalidResourceError{21001, ""};  // unknown, unusable, or no id is free
inline constexpr ErrorConst ResourceNotLocalError{21002, ""};
inline constexpr ErrorConst NoRemoteCopyError{21003, ""};
inline constexpr ErrorConst OpenLocalFileError{21004, ""};
inline constexpr ErrorConst NoCachedCopyError{21008, ""};
inline constexpr ErrorConst NoDownloadTaskError{21009, ""};
inline constexpr ErrorConst NoUploadTaskError{21010, ""};
inline constexpr ErrorConst NoCacheTaskError{21011, ""};
inline constexpr ErrorConst RemoveTempFileError{21013, ""};
inline constexpr ErrorConst LocalOnlyDocsError{21016, ""};  // so there is nowhere to upload to
inline constexpr ErrorConst CacheLimitReachedError{21017, ""};
inline constexpr ErrorConst SyncCancelledError{21018, ""};

// The manager is gone or shut down, or there is no cache or no transporter.
inline constexpr ErrorConst ResourceLifecycleError{21006, "Resource lifecycle error"};
inline constexpr ErrorConst BareLifecycleError{ResourceLifecycleError.code, ""};

}  // namespace brevane::docs::core::resource
