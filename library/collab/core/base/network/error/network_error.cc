/*
 * Turns a std::error_code into one of the network layer's errors, choosing by category first and
 * by value second. Resolver codes go through a switch, system codes through a linear search of the
 * errno table, and whatever neither settles is wrapped by the fallback.
 */
#include "collab/core/base/network/error/network_error.h"

#include <asio/error.hpp>
#include <cerrno>
#include <string>

namespace brevane::docs::core::network {
namespace {

// Points at a constant with static storage, so a row stays valid for the whole run; calling the
// constant makes the ErrorRef.
struct ErrnoRow {
  int errno_value;
  const ErrorConst* error;
};

constexpr ErrnoRow kErrnoTable[] = {
    {EACCES, &PermissionDeniedError},
    {EPIPE, &BrokenPipeError},
    {EAFNOSUPPORT, &ProtocolFamilyNotSupportedError},
    {ENETDOWN, &NetworkDownError},
    {ENETUNREACH, &NetworkUnreachableError},
    {ENETRESET, &NetworkResetError},
    {ECONNABORTED, &ConnectionAbortedError},
    {ECONNRESET, &ConnectionResetByPeerError},
    {ENOTCONN, &NotConnectedError},
    {ESHUTDOWN, &ShutDownError},
    {ETIMEDOUT, &ETimeoutError},
    {ECONNREFUSED, &ConnectionRefusedError},
    {EHOSTUNREACH, &HostUnreachableError},
    {ECANCELED, &OperationAbortedError},
    {EOPNOTSUPP, &OperationNotSupportedError},
};

// The incoming value survives only in the cause: EMFILE gives 17001, caused by an error whose code
// is EMFILE.
ErrorRef Other(const std::error_code& code) {
  return OtherNetworkError.CausedBy(MakeError(code.value(), code.message()));
}

}  // namespace

// Zero is tested before the category, so it means success in each of them.
ErrorRef StdErrorCodeToError(const std::error_code& code) {
  if (code.value() == 0) return {};
  if (code.category() == asio::error::get_netdb_category()) {
    switch (code.value()) {
      case asio::error::host_not_found:
        return HostNotFoundError();
      case asio::error::host_not_found_try_again:
        return HostNotFoundNoAuthoritativeError();
      case asio::error::no_recovery:
        return NoRecoveryError();
      default:
        // Unlike Other(), this puts the resolver's own text in the message and sets no cause.
        return MakeError(OtherNetworkError.code, code.message());
    }
  }
  // Categories compare by identity, so both are tested; in another category an equal number would
  // not be an errno.
  if (code.category() == std::system_category() || code.category() == asio::system_category()) {
    for (const ErrnoRow& row : kErrnoTable) {
      if (row.errno_value == code.value()) return (*row.error)();
    }
  }
  return Other(code);
}

}  // namespace brevane::docs::core::network
