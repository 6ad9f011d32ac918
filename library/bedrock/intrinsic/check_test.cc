/*
 * Makes checks fail inside death tests, which run the failing statement in a child process, and
 * compares what it writes to standard error with the expected report. The test process itself
 * survives, so one test can try several failures in a row. The handler is state of the whole
 * process, so the test that sets it must also clear it. The byte order conversions are tested here
 * too, including the report they give for an unsupported order.
 */
#include "bedrock/intrinsic/check.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "bedrock/intrinsic/endian.h"

namespace brevane::docs {
namespace {

TEST(CheckTest, ReportsWhatFailedAndWhere) {
  const int* pointer = nullptr;
  const std::string text;
  CHECK_NOT_NULL(&text);
  CHECK_NOT_FALSE(text.empty());
  // The view covers only 3 characters of "whyever", so the report must say "why". The dots at the
  // line starts stand for the asterisks, which are special in a regular expression.
  EXPECT_EXIT(
      CHECK_NOT_NULL(pointer, std::string_view("whyever", 3)), testing::KilledBySignal(SIGABRT),
      "^! ABORTED by CHECK_NOT_NULL: \n. expression: 'pointer' is nullptr\n. message: why \n"
      ". function: .*TestBody.*\n. file: library/bedrock/intrinsic/check_test.cc:[0-9]+ \n");
  EXPECT_DEATH(CHECK_NOT_FALSE(1 > 2), "'1 > 2' is false");
  EXPECT_DEATH(CHECK_NOT_EMPTY(text), "'text' is empty");
  EXPECT_DEATH(CHECK_NOT_HERE(), "unreachable code flow");
  // What follows the message is ignored.
  EXPECT_DEATH(CHECK_NOT_FALSE(1 > 2, "m", 42, text), "\n. message: m \n");
  EXPECT_DEATH(CHECK_NOT_HERE("here", pointer), "\n. message: here \n");
}

TEST(CheckTest, FillsInMissingItems) {
  EXPECT_DEATH(intrinsic::Abort(nullptr, nullptr, nullptr, nullptr, nullptr, 0),
               testing::Eq("! ABORTED by ::brevane::docs::Abort() call: \n"
                           "* expression: (unknown expression)\n* message: (no message) \n"
                           "* function: (unknown function) \n* file: (unknown file):-1 \n"
                           "* base: (unknown base file)\n"));
}

TEST(CheckTest, AHandlerReplacesTheReportButNotTheEnd) {
  intrinsic::SetAbortionHandler(
      [](const char* expression, auto...) { std::fputs(expression, stderr); });
  EXPECT_DEATH(CHECK_NOT_FALSE(false), testing::Eq("'false' is false"));
  // Without this, later failures in this process would still print the bare expression instead of
  // the full report.
  intrinsic::SetAbortionHandler({});
  EXPECT_DEATH(CHECK_NOT_FALSE(false), "ABORTED");
}

TEST(EndianTest, ReversesBigEndianOnly) {
  EXPECT_EQ(FromEndian<int16_t>(0x1234, kLittleEndian), 0x1234);
  // Whole bytes change places, 0x12 0x34 becoming 0x34 0x12; the bits within each keep their
  // order.
  EXPECT_EQ(FromEndian<int16_t>(0x1234, kBigEndian), 0x3412);
  EXPECT_EQ(ToEndian<int64_t>(0x0102030405060708, kBigEndian), 0x0807060504030201);
  // Each names itself in the report.
  EXPECT_DEATH(ToEndian(1, Endian{0}), "Only LITTLE/BIG endian were supported(.|\n)*ToEndian\\(");
  EXPECT_DEATH(FromEndian(1, Endian{0}), "FromEndian\\(");
}

}  // namespace
}  // namespace brevane::docs
