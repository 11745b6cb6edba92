// A host IBStream whose answers a test scripts: content in memory, results
// per method, a reported size of its own, limits on what it takes, and a log
// of every read.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "vst3/stream.h"

namespace orvane::bridge::testing {

struct FakeHostStream {
  vst3::IBStream face;

  std::vector<uint8_t> content;
  int64_t pos = 0;
  // When >= 0, the end that seek reports in place of content.size(), so a
  // test can claim a huge stream without holding its bytes.
  int64_t reportedSize = -1;

  vst3::tresult readResult = vst3::kResultOk;
  vst3::tresult writeResult = vst3::kResultOk;
  vst3::tresult tellResult = vst3::kResultOk;
  vst3::tresult seekSetResult = vst3::kResultOk;  // mode 0
  vst3::tresult seekEndResult = vst3::kResultOk;  // mode 2
  // Most bytes one read brings, and one write takes.
  int32_t readLimit = std::numeric_limits<int32_t>::max();
  int32_t writeLimit = std::numeric_limits<int32_t>::max();
  // When set, every read reports this count instead of the real one.
  bool forceReadCount = false;
  int32_t forcedReadCount = 0;

  std::vector<int32_t> readsAsked;     // numBytes of every read call
  std::vector<int32_t> readsAnswered;  // the count of every successful read
  int writeCalls = 0;
  int seekCalls = 0;
  int tellCalls = 0;

  FakeHostStream();
  explicit FakeHostStream(std::vector<uint8_t> bytes);
  FakeHostStream(const FakeHostStream&) = delete;
  FakeHostStream& operator=(const FakeHostStream&) = delete;

  vst3::IBStream* stream() { return &face; }
};

// Bytes 0, 1, 2, ... 255, 0, 1, ... of the given length.
std::vector<uint8_t> Pattern(size_t length);

}  // namespace orvane::bridge::testing
