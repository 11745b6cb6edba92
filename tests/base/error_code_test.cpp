/*
 * Checks the errors that carry an int32_t code: the text of a code, the error built from it, and
 * the code read back from that error with As. The tests then follow such errors through Errorf
 * with %w and through Join, where Is must still find them by code. They end with a plain error of
 * equal text and an empty error, neither of which may match.
 */
#include "base/error_code.h"

#include <gtest/gtest.h>


namespace orvane {
namespace {

TEST(ErrorCodeTest, EveryCodeHasItsFixedText) {
  struct Case {
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {-1, "not implemented"}, {-2, "invalid argument"}, {-3, "nil stream"},
      {-4, "short read"},      {-5, "invalid length"},   {-6, "stream failure"},
      {-7, "short write"},     {-9, "unknown error"},    {-8, "unknown error"},
      {0, "unknown error"},    {1, "unknown error"},     {INT32_MIN, "unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CodeText(c.code), c.text);
    // Zero and positive codes are no success here: ErrorCode(0) gives a set error that reads
    // "unknown error" and still carries 0.
    const Error err = ErrorCode(c.code);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.text);
    const auto* detail = As<CodeError>(err);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->code(), c.code);
  }
}

TEST(ErrorCodeTest, NamedConstantsCarryTheirCodes) {
  struct Case {
    // A reference, so the conversion to Error below starts from the named constant itself and not
    // from a copy.
    const CodeConstant& constant;
    int32_t code;
  };
  const Case cases[] = {
      {NotImplemented, -1}, {InvalidArgument, -2}, {NilStream, -3},  {ShortRead, -4},
      {InvalidLength, -5},  {StreamFailure, -6},   {ShortWrite, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Error err = c.constant;
    EXPECT_EQ(As<CodeError>(err)->code(), c.code);
    EXPECT_EQ(err.Message(), CodeText(c.code));
    // The named codes share one body: no allocation, and identity holds.
    EXPECT_TRUE(err == ErrorCode(c.code));
  }
}

TEST(ErrorCodeTest, RecognisedByCodeThroughWrapping) {
  const Error wrapped = Errorf("load state: %w", NotImplemented);
  EXPECT_EQ(wrapped.Message(), "load state: not implemented");
  EXPECT_TRUE(Is(wrapped, NotImplemented));
  EXPECT_FALSE(Is(wrapped, InvalidArgument));

  const Error twice = Errorf("outer: %w", Errorf("inner: %w", InvalidLength));
  EXPECT_TRUE(Is(twice, InvalidLength));
  EXPECT_FALSE(Is(twice, ShortRead));

  // An unnamed code is matched by value, although each one is a new body.
  EXPECT_TRUE(Is(Errorf("x: %w", ErrorCode(-9)), ErrorCode(-9)));
  EXPECT_FALSE(Is(ErrorCode(-9), ErrorCode(-10)));

  const Error joined = Join({NewError("first"), ShortWrite});
  EXPECT_TRUE(Is(joined, ShortWrite));
}

TEST(ErrorCodeTest, OtherErrorsDoNotMatchACode) {
  // The text equals that of code -1, but a plain error carries no code, and the text alone must
  // not be enough.
  EXPECT_FALSE(Is(NewError("not implemented"), NotImplemented));
  EXPECT_FALSE(Is(Error(), NotImplemented));
}

}  // namespace
}  // namespace orvane
