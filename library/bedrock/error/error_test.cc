/*
 * Pins down the rules that users of ErrorRef and ErrorOr rely on: the code alone decides between
 * success and failure, a value and an error can be held together, and copies share the value but
 * not the error. The expected strings also fix the printed form of a chain of causes. MakeList and
 * CountAfter give the two macros functions to return from.
 */
#include "bedrock/error/error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"

namespace brevane::docs {
namespace {

enum class Code { kNegative = -7 };

TEST(ErrorTest, OnlyANonZeroCodeIsAFailure) {
  EXPECT_TRUE(ErrorRef().ok());
  // Not null, yet a success, because its code is 0.
  EXPECT_FALSE(MakeError(0, "fine"));
  EXPECT_TRUE(NotFoundError());
  EXPECT_EQ(ErrorRef()->code, 0);
}

TEST(ErrorTest, PrintsItsCauses) {
  const ErrorRef cause = InvalidArgumentError.CausedBy(ErrorOr<int>(EndOfFileError()));
  // `cause` is a named value, so it is cloned and still has its own cause afterwards.
  EXPECT_EQ(MakeErrorBy(cause, Code::kNegative, "bad")->ToString(),
            "[-7]bad\ncaused by [22]invalid argument(s).\ncaused by [96]end of file reached.");
  EXPECT_EQ(cause->cause.code(), 96);
  EXPECT_EQ(MakeErrorBy(ErrorRef(), 5)->ToString(), "[5]\ncaused by [0]");
  EXPECT_EQ(Format("{} {}", ErrorRef(), ErrorOr<void>(NotFoundError("{}"))), "[0] [2]{}");
  EXPECT_EQ(InvalidArgumentError("count: {}", -5)->ToString(), "[22]count: -5");
  EXPECT_NE(Duplicate(ErrorRef()), nullptr);
}

TEST(ErrorOrTest, ValueAndErrorAreIndependent) {
  const ErrorOr<int64_t> partial = EndOfFileError()->With<int64_t>(3);
  EXPECT_EQ(partial.code(), 96);
  EXPECT_EQ(partial.GetOr(9), 3);

  const ErrorOr<int64_t> neither;
  EXPECT_TRUE(neither.ok());
  EXPECT_EQ(neither.GetOr(9), 9);
  EXPECT_DEATH(neither.Get(), "'val' is nullptr");

  const ErrorOr<bool> failure = NotFoundError();
  EXPECT_FALSE(failure.ok());
  // Asks whether a value is present, not what it is: `val` is an optional<bool> here.
  EXPECT_FALSE(failure.val);
}

TEST(ErrorOrTest, CopiesShareTheValueButNotTheError) {
  const auto text = std::make_shared<std::string>("text");
  const ErrorOr<std::string> first = OverflowError()->WithShared(text);
  ErrorOr<std::string> second;
  second = first;
  EXPECT_EQ(&*second, text.get());
  EXPECT_NE(second.error.get(), first.error.get());
  EXPECT_EQ(second.ToString(), "[84]overflowed.");
}

// The elements cannot be copied, so this list gets through ASSIGN_OR_RETURN only by being moved.
ErrorOr<std::vector<std::unique_ptr<int>>> MakeList(int size) {
  if (size < 0) return InvalidArgumentError();
  return std::vector<std::unique_ptr<int>>(size);
}

ErrorOr<size_t> CountAfter(ErrorRef& first, int size) {
  RETURN_IF_ERROR(first);
  ASSIGN_OR_RETURN(const auto list, MakeList(size));
  return list.size();
}

TEST(ErrorOrTest, MacrosPassFailuresUp) {
  ErrorRef success = MakeError(0, "fine");
  EXPECT_EQ(*CountAfter(success, 2), 2u);
  EXPECT_EQ(CountAfter(success, -1).code(), 22);

  ErrorRef named = CancelledError();
  EXPECT_EQ(CountAfter(named, 2).code(), 89);
  // The macro copied the error out of the lvalue; a move would have left `named` null, with code
  // 0.
  EXPECT_EQ(named.code(), 89);
}

}  // namespace
}  // namespace brevane::docs
