/*
 * Checks the two guards that run a callback and keep its exceptions from reaching the caller.
 * recoverPanicResult answers kResultFalse after a fault, while recoverPanic hands the callback a
 * result to fill and answers what it held when the fault came. Both write the guarded name and the
 * fault's text to stderr, which the tests capture, and stay silent when nothing is thrown.
 */
#include "bridge/fault_guard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/fault.h"

namespace orvane::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(FaultGuard, StatusFaultBecomesResultFalseAndIsLogged) {
  testing::internal::CaptureStderr();
  // The lambda names its return type because it has no return statement to deduce tresult from.
  const vst3::tresult result = recoverPanicResult("GetClassInfo", []() -> vst3::tresult {
    base::Panic("index out of range [7] with length 4");
  });
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, vst3::kResultFalse);
  EXPECT_THAT(log,
              StartsWith("orvane: panic in GetClassInfo: index out of range [7] with length 4\n"));
  EXPECT_THAT(log, HasSubstr("\t")) << "a stack trace follows";
  EXPECT_EQ(log.back(), '\n');
}

TEST(FaultGuard, ValueGuardAnswersWhatTheResultHeld) {
  testing::internal::CaptureStderr();
  // No result set yet: the default.
  EXPECT_EQ(recoverPanic("CountClasses", 0, [](int&) { throw std::runtime_error("boom"); }), 0);
  // A result set before the fault stays.
  EXPECT_EQ(recoverPanic("CountClasses", 0,
                         [](int& count) {
                           // The result is already 4 when at(3) throws on the empty vector, so 4
                           // comes back and not the default 0.
                           count = 4;
                           std::vector<int>().at(3);
                         }),
            4);
  // Exceptions that are not std::exception are caught too.
  EXPECT_EQ(recoverPanic("GetFactoryInfo", vst3::kResultOk, [](vst3::tresult&) { throw 42; }),
            vst3::kResultOk);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("orvane: panic in CountClasses: boom\n"));
  EXPECT_THAT(log, HasSubstr("orvane: panic in GetFactoryInfo: unknown exception\n"));
}

TEST(FaultGuard, NoFaultPassesTheResultThrough) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(recoverPanicResult("X", [] { return vst3::kInvalidArgument; }), vst3::kInvalidArgument);
  EXPECT_EQ(recoverPanic("Y", 1, [](int& v) { v = 9; }), 9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace orvane::bridge
