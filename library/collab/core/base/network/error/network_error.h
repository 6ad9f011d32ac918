// The network layer's own failure codes, 17001 to 17034, and the conversion of the socket and
// resolver library's error codes into them. Higher layers (the HTTP client, network detection)
// read these codes to tell a refused connection from a network that is down.
#pragma once

#include <system_error>

#include "bedrock/error/error.h"

namespace brevane::docs::core::network {

inline constexpr ErrorConst OtherNetworkError{17001, "other network error"};
inline constexpr ErrorConst HostNotFoundError{17010, "Host not found(authoritative)"};
inline constexpr ErrorConst HostNotFoundNoAuthoritativeError{17011,
                                                             "Host not found(no authoritative)"};
inline constexpr ErrorConst NoRecoveryError{17012, "Non recoverable errors"};
inline constexpr ErrorConst PermissionDeniedError{17020, "Permission denied"};
inline constexpr ErrorConst ProtocolFamilyNotSupportedError{17021, "Protocol family not supported"};
inline constexpr ErrorConst BrokenPipeError{17022, "Broken pipe"};
inline constexpr ErrorConst ConnectionAbortedError{17023, "Software caused connection abort"};
inline constexpr ErrorConst ConnectionRefusedError{17024, "Connection refused"};
inline constexpr ErrorConst ConnectionResetByPeerError{17025, "Connection reset by peer"};
inline constexpr ErrorConst HostUnreachableError{17026, "No route to host"};
inline constexpr ErrorConst NetworkDownError{17027, "Network is down"};
inline constexpr ErrorConst NetworkResetError{17028, "Network dropped connection on reset"};
inline constexpr ErrorConst NetworkUnreachableError{17029, "Network is unreachable"};
inline constexpr ErrorConst NotConnectedError{17030, "Socket is not connected"};
inline constexpr ErrorConst OperationAbortedError{17031, "Operation canceled"};
inline constexpr ErrorConst OperationNotSupportedError{17032, "Operation not supported on socket"};
inline constexpr ErrorConst ShutDownError{17033, "Can't send after socket shutdown"};
inline constexpr ErrorConst ETimeoutError{17034, "Operation timed out"};

// Success (null) for a zero code. A system errno of the table above gives its constant; the
// resolver's host-not-found codes give theirs; anything else is OtherNetworkError, caused by an
// error that keeps the incoming value and message. Never fails.
ErrorRef StdErrorCodeToError(const std::error_code& code);

}  // namespace brevane::docs::core::network
