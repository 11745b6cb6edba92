/*
 * Covers the basic contract of Error: an empty one means success, a Sentinel is recognised by
 * identity, and causes stay reachable through Errorf with %w and through Join. Is looks from the
 * outer error down to its causes, and As finds a detail of a given type below a wrapping error. A
 * local detail type shows how a type can define its own match.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr Sentinel ErrTest{"test failure"};
constexpr Sentinel ErrOther{"other failure"};

TEST(Error, EmptyIsSuccess) {
  Error err;
  EXPECT_FALSE(err);
  EXPECT_TRUE(err.ok());
  EXPECT_EQ(err.Message(), "");
  EXPECT_FALSE(Is(err, ErrTest));
}

TEST(Error, SentinelKeepsItsTextAndIdentity) {
  Error err = ErrTest;
  EXPECT_TRUE(err);
  EXPECT_EQ(err.Message(), "test failure");
  EXPECT_TRUE(Is(err, ErrTest));
  EXPECT_FALSE(Is(err, ErrOther));
  // A new error with the same text is a different error.
  EXPECT_FALSE(Is(NewError("test failure"), ErrTest));
}

TEST(Error, WrapKeepsCauseReachableThroughSeveralLevels) {
  Error inner = Errorf("register class %d: %w", 1, ErrTest);
  Error outer = Errorf("%s: %w", "Ring Modulator", inner);
  EXPECT_EQ(outer.Message(), "Ring Modulator: register class 1: test failure");
  EXPECT_TRUE(Is(outer, ErrTest));
  EXPECT_TRUE(Is(outer, inner));
  EXPECT_FALSE(Is(outer, ErrOther));
  // %v prints the message without keeping the cause.
  EXPECT_FALSE(Is(Errorf("failed: %v", ErrTest), ErrTest));
}

TEST(Error, JoinSeparatesWithNewlinesAndKeepsEach) {
  // The empty error in the middle adds no line, so two set errors give one newline. A join of
  // nothing but empty errors, tested below, is itself empty and so means success.
  Error joined = Join({ErrTest, Error(), Errorf("wrapped: %w", ErrOther)});
  EXPECT_EQ(joined.Message(), "test failure\nwrapped: other failure");
  EXPECT_TRUE(Is(joined, ErrTest));
  EXPECT_TRUE(Is(joined, ErrOther));
  EXPECT_FALSE(Join({Error(), Error()}));
  EXPECT_TRUE(Is(Join({ErrOther}), ErrOther));
  Error wrapped = Errorf("builder errors: %w", joined);
  EXPECT_EQ(wrapped.Message(), "builder errors: test failure\nwrapped: other failure");
  EXPECT_TRUE(Is(wrapped, ErrOther));
}

struct CodeError final : ErrorDetail {
  explicit CodeError(int c) : code(c) {}
  std::string Message() const override { return "code " + std::to_string(code); }
  bool Matches(const Error& target) const override {
    // A target with another detail type makes the cast give null, so the answer is false.
    auto* other = dynamic_cast<const CodeError*>(target.detail());
    return other && other->code == code;
  }
  int code;
};

TEST(Error, TypedDetailsMatchAndAreFoundWithAs) {
  Error code = Error(std::make_shared<CodeError>(7));
  Error wrapped = Errorf("read: %w", code);
  // Two separate objects with code 7 match through Matches, not through identity; 8 fails the
  // comparison.
  EXPECT_TRUE(Is(wrapped, Error(std::make_shared<CodeError>(7))));
  EXPECT_FALSE(Is(wrapped, Error(std::make_shared<CodeError>(8))));
  const CodeError* found = As<CodeError>(wrapped);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->code, 7);
  EXPECT_EQ(As<CodeError>(Error(ErrTest)), nullptr);
}

}  // namespace
}  // namespace orvane
