/*
 * Checks the conversion along each of its paths: success, the errno table, the resolver's codes
 * and the two forms of the 17001 fallback, which differ in message and cause.
 */
#include "collab/core/base/network/error/network_error.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <cerrno>

namespace brevane::docs::core::network {
namespace {

TEST(StdErrorCodeToErrorTest, MapsEachCategory) {
  EXPECT_EQ(StdErrorCodeToError({}), nullptr);
  // A zero value is success even in the resolver's category.
  EXPECT_EQ(StdErrorCodeToError({0, asio::error::get_netdb_category()}), nullptr);

  // A table hit yields the constant's own code and text, with no cause.
  ErrorRef timed_out = StdErrorCodeToError({ETIMEDOUT, std::system_category()});
  EXPECT_EQ(timed_out.code(), 17034);
  EXPECT_EQ(timed_out->message, "Operation timed out");
  EXPECT_EQ(timed_out->cause, nullptr);
  EXPECT_EQ(StdErrorCodeToError({ECONNREFUSED, std::system_category()}).code(), 17024);

  // EMFILE has no row in the table, so the errno moves into the cause.
  ErrorRef other = StdErrorCodeToError({EMFILE, std::system_category()});
  EXPECT_EQ(other.code(), 17001);
  EXPECT_EQ(other->message, "other network error");
  EXPECT_EQ(other->cause.code(), EMFILE);
  EXPECT_EQ(other->cause->message, std::error_code(EMFILE, std::system_category()).message());

  // A resolver code outside the switch: its text becomes the message itself, and there is no
  // cause.
  std::error_code no_data = asio::error::no_data;
  ErrorRef netdb = StdErrorCodeToError(no_data);
  EXPECT_EQ(netdb.code(), 17001);
  EXPECT_EQ(netdb->message, no_data.message());
  EXPECT_EQ(netdb->cause, nullptr);
  EXPECT_EQ(StdErrorCodeToError(asio::error::host_not_found).code(), 17010);

  // This code belongs to the addrinfo category, which matches neither branch, so it is wrapped
  // like an unlisted errno.
  std::error_code addrinfo = asio::error::service_not_found;
  ErrorRef other_category = StdErrorCodeToError(addrinfo);
  EXPECT_EQ(other_category.code(), 17001);
  EXPECT_EQ(other_category->cause.code(), addrinfo.value());
}

}  // namespace
}  // namespace brevane::docs::core::network
