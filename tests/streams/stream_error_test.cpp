/*
 * Checks that NewStreamError puts an operation name and a tresult into a fixed text, and that Is
 * and As still find the failure and its details, directly or through a wrapping error.
 */
#include "bridge/stream_error.h"

#include <gtest/gtest.h>

#include "base/error_code.h"
#include "vst3/types.h"

namespace orvane::bridge {
namespace {

TEST(StreamErrorTest, TextShowsOperationAndCodeAsUnsignedHex) {
  struct Case {
    const char* op;
    int32_t code;
    const char* text;
  };
  // Codes are signed, so a negative one shows its two's complement bits: INT32_MIN prints as
  // 0x80000000. Small codes are padded to eight digits.
  const Case cases[] = {
      {"read", vst3::kResultFalse, "vst3: stream read failed with tresult 0x00000001"},
      {"write", vst3::kNotImplemented, "vst3: stream write failed with tresult 0x00000003"},
      {"seek", vst3::kNoInterface, "vst3: stream seek failed with tresult 0xFFFFFFFF"},
      {"tell", INT32_MIN, "vst3: stream tell failed with tresult 0x80000000"},
      {"read", 0x7ABCDEF0, "vst3: stream read failed with tresult 0x7ABCDEF0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Error err = NewStreamError(c.op, c.code);
    EXPECT_EQ(err.Message(), c.text);
    const auto* detail = As<StreamError>(err);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->op(), c.op);
    EXPECT_EQ(detail->code(), c.code);
    EXPECT_TRUE(Is(err, StreamFailure));
  }
}

TEST(StreamErrorTest, StaysReachableWhenWrapped) {
  // %w adds text in front but keeps the inner error reachable, so Is and As see through the
  // prefix.
  const Error err = Errorf("read state: %w", NewStreamError("tell", vst3::kInternalError));
  EXPECT_EQ(err.Message(), "read state: vst3: stream tell failed with tresult 0x00000004");
  EXPECT_TRUE(Is(err, StreamFailure));
  const auto* detail = As<StreamError>(err);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->op(), "tell");
}

}  // namespace
}  // namespace orvane::bridge
