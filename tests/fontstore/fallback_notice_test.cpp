/*
 * Checks that the fallback-font notice goes to standard error once per product, with a timestamp
 * in front, even when callers race. Each test captures the stream, calls Fallback, splits the
 * captured text into lines and compares them with the expected notice. What has been logged is
 * remembered for the whole process, so a product name used by one test would stay silent in
 * another.
 */
#include "ui/fontstore/fallback_notice.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::fontstore {
namespace {

// Product names are unique to each test: the notice is once per product per process.

std::string noticeFor(const std::string& product) {
  return product +
         ": built without the orvane_fonts tag; captions use the Liberation Sans fallback "
         "(see FONTS.md)";
}

// A final newline adds no empty line: "a\nb\n" gives "a" and "b". Text after the last newline is
// kept as a line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

TEST(Fallback, LogsOncePerProductWithDateAndTime) {
  testing::internal::CaptureStderr();
  Fallback("Ring Modulator");
  Fallback("Ring Modulator");
  Fallback("Frequency Shifter");
  // Repeats the first product after another was logged, so remembering just the latest name would
  // not be enough.
  Fallback("Ring Modulator");
  const std::string captured = testing::internal::GetCapturedStderr();

  ASSERT_EQ(captured.back(), '\n');
  const std::vector<std::string> logged = lines(captured);
  ASSERT_EQ(logged.size(), 2u) << captured;
  const std::regex stamp(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
  const std::string products[] = {"Ring Modulator", "Frequency Shifter"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(logged[i]);
    // The stamp takes 20 characters: 10 for the date, 8 for the time and a space after each. On a
    // line shorter than that, substr(20) would throw.
    ASSERT_GE(logged[i].size(), 20u);
    EXPECT_TRUE(std::regex_match(logged[i].substr(0, 20), stamp));
    EXPECT_EQ(logged[i].substr(20), noticeFor(products[i]));
  }
}

TEST(Fallback, RacingCallersLogOnce) {
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { Fallback("Racing Product"); });
  for (auto& thread : threads) thread.join();
  const std::vector<std::string> logged = lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].substr(20), noticeFor("Racing Product"));
}

}  // namespace
}  // namespace orvane::fontstore
