/*
 * Runs StreamWrapper against a fake host stream whose content, position, results and limits are
 * set beforehand. The direct calls are checked for value, error and what reached the host. The
 * ReadAll tests follow its path: tell, seek to the end, then seek back and read the measured rest.
 * When measuring fails, or going back with bytes left, it reads chunks of 4096 from where the
 * stream stands. The lists readsAsked and readsAnswered show which path ran.
 */
#include "bridge/stream_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error_code.h"
#include "bridge/stream_error.h"
#include "fake_host_stream.h"

namespace orvane::bridge {
namespace {

using testing::FakeHostStream;
using testing::Pattern;

TEST(StreamWrapperTest, EveryOperationOnANullStreamIsNilStream) {
  const StreamWrapper wrapper(nullptr);
  uint8_t byte = 0;
  // The Read and Write spans hold one byte, so these answers do not come from the empty-buffer
  // shortcut tested next.
  const Error errors[] = {
      wrapper.Read({&byte, 1}).error, wrapper.Write({&byte, 1}).error, wrapper.Seek(0, 0).error,
      wrapper.Tell().error,           wrapper.ReadAll().error,
  };
  for (const Error& err : errors) {
    EXPECT_TRUE(Is(err, NilStream));
    EXPECT_EQ(err.Message(), "nil stream");
  }
}

TEST(StreamWrapperTest, EmptyBuffersDoNotCallTheHost) {
  // The fake has ten bytes to give, so the zero from Read is due to the empty span and not to an
  // empty stream.
  FakeHostStream host(Pattern(10));
  const StreamWrapper wrapper(host.stream());
  const Result<int32_t> read = wrapper.Read({});
  const Result<int32_t> written = wrapper.Write({});
  EXPECT_EQ(read.value, 0);
  EXPECT_FALSE(read.error);
  EXPECT_EQ(written.value, 0);
  EXPECT_FALSE(written.error);
  EXPECT_TRUE(host.readsAsked.empty());
  EXPECT_EQ(host.writeCalls, 0);
}

// A short read is a normal result: 100 bytes are asked for, 30 come, and the count tells the
// caller where the valid part of the buffer ends.
TEST(StreamWrapperTest, ReadReturnsWhatTheHostBroughtEvenWhenShort) {
  FakeHostStream host(Pattern(30));
  const StreamWrapper wrapper(host.stream());
  std::vector<uint8_t> buffer(100);
  const Result<int32_t> read = wrapper.Read(buffer);
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.value, 30);
  EXPECT_EQ(host.readsAsked, std::vector<int32_t>{100});
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 30), Pattern(30));
}

TEST(StreamWrapperTest, ReadCountOutsideTheBufferIsInvalidLength) {
  // With a 10 byte buffer, 11 is the smallest count that is too large. The wrapper must turn such
  // a count into 0 and an error, or a caller would index outside its buffer.
  for (const int32_t count : {-1, INT32_MIN, 11}) {
    SCOPED_TRACE(count);
    FakeHostStream host(Pattern(100));
    host.forceReadCount = true;
    host.forcedReadCount = count;
    std::vector<uint8_t> buffer(10);
    const Result<int32_t> read = StreamWrapper(host.stream()).Read(buffer);
    EXPECT_EQ(read.value, 0);
    EXPECT_TRUE(Is(read.error, InvalidLength));
    EXPECT_EQ(read.error.Message(), "invalid length");
  }
}

TEST(StreamWrapperTest, HostFailuresBecomeStreamErrorsWithZeroResults) {
  struct Case {
    const char* op;
    vst3::tresult code;
    // Sets the one result that makes this row's operation fail.
    std::function<void(FakeHostStream&)> fail;
    const char* text;
  };
  const Case cases[] = {
      {"read", vst3::kResultFalse, [](FakeHostStream& h) { h.readResult = vst3::kResultFalse; },
       "vst3: stream read failed with tresult 0x00000001"},
      {"write", vst3::kNotImplemented,
       [](FakeHostStream& h) { h.writeResult = vst3::kNotImplemented; },
       "vst3: stream write failed with tresult 0x00000003"},
      {"seek", vst3::kNoInterface, [](FakeHostStream& h) { h.seekSetResult = vst3::kNoInterface; },
       "vst3: stream seek failed with tresult 0xFFFFFFFF"},
      {"tell", vst3::kInternalError, [](FakeHostStream& h) { h.tellResult = vst3::kInternalError; },
       "vst3: stream tell failed with tresult 0x00000004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    FakeHostStream host(Pattern(10));
    // Position 5 and the starting value -1 below both differ from 0, so the zero checked at the
    // end must have come from the wrapper.
    host.pos = 5;
    c.fail(host);
    const StreamWrapper wrapper(host.stream());
    std::vector<uint8_t> buffer(4, 0xAA);
    Error err;
    int64_t value = -1;
    const std::string op = c.op;
    if (op == "read") {
      const auto r = wrapper.Read(buffer);
      value = r.value, err = r.error;
    } else if (op == "write") {
      const auto r = wrapper.Write(buffer);
      value = r.value, err = r.error;
    } else if (op == "seek") {
      const auto r = wrapper.Seek(3, 0);
      value = r.value, err = r.error;
    } else {
      const auto r = wrapper.Tell();
      value = r.value, err = r.error;
    }
    EXPECT_EQ(value, 0);
    EXPECT_EQ(err.Message(), c.text);
    EXPECT_TRUE(Is(err, StreamFailure));
    const auto* detail = As<StreamError>(err);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->op(), c.op);
    EXPECT_EQ(detail->code(), c.code);
  }
}

TEST(StreamWrapperTest, WriteHandsEverythingInOneCall) {
  FakeHostStream host;
  const std::vector<uint8_t> bytes = Pattern(100);
  const Result<int32_t> written = StreamWrapper(host.stream()).Write(bytes);
  EXPECT_FALSE(written.error);
  EXPECT_EQ(written.value, 100);
  EXPECT_EQ(host.writeCalls, 1);
  EXPECT_EQ(host.content, bytes);
}

TEST(StreamWrapperTest, WriteThatTheHostTakesOnlyPartlyIsShortWrite) {
  FakeHostStream host;
  // The host takes 60 of 100 bytes. Value and error are both set, so a caller can tell how far it
  // got, and the single call shows that the other 40 are not tried again.
  host.writeLimit = 60;
  const Result<int32_t> written = StreamWrapper(host.stream()).Write(Pattern(100));
  EXPECT_EQ(written.value, 60);
  EXPECT_TRUE(Is(written.error, ShortWrite));
  EXPECT_EQ(written.error.Message(), "short write");
  EXPECT_EQ(host.writeCalls, 1);
}

TEST(StreamWrapperTest, SeekAndTellReportTheHostsPosition) {
  FakeHostStream host(Pattern(50));
  const StreamWrapper wrapper(host.stream());
  struct Case {
    int64_t position;
    int32_t mode;
    int64_t reached;
  };
  // The rows share one stream, so their order counts: 20 from the start, 5 on from there is 25, 10
  // back from the end at 50 is 40, then the start again.
  const Case cases[] = {{20, 0, 20}, {5, 1, 25}, {-10, 2, 40}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const Result<int64_t> seek = wrapper.Seek(c.position, c.mode);
    EXPECT_FALSE(seek.error);
    EXPECT_EQ(seek.value, c.reached);
    const Result<int64_t> tell = wrapper.Tell();
    EXPECT_FALSE(tell.error);
    EXPECT_EQ(tell.value, c.reached);
  }
}

TEST(StreamWrapperTest, ReadAllMeasuresAndReadsOnce) {
  FakeHostStream host(Pattern(10000));
  // ReadAll returns the rest, not the whole stream: 10000 - 1000 = 9000 bytes, asked for in one
  // read with no extra read to confirm the end.
  host.pos = 1000;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_FALSE(all.error);
  const std::vector<uint8_t> expected(host.content.begin() + 1000, host.content.end());
  EXPECT_EQ(all.value, expected);
  EXPECT_EQ(host.readsAsked, std::vector<int32_t>{9000});
  EXPECT_EQ(host.pos, 10000);
}

TEST(StreamWrapperTest, ReadAllKeepsReadingWhileTheHostBringsLess) {
  FakeHostStream host(Pattern(10000));
  // On the measured path a short read is not the end. The request shrinks by what has come: 10000,
  // then 7000, 4000 and 1000.
  host.readLimit = 3000;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_FALSE(all.error);
  EXPECT_EQ(all.value, host.content);
  EXPECT_EQ(host.readsAsked, (std::vector<int32_t>{10000, 7000, 4000, 1000}));
}

TEST(StreamWrapperTest, ReadAllOfAStreamShorterThanItsEndStopsAtAZeroRead) {
  FakeHostStream host(Pattern(100));
  // The fake claims 250 bytes but holds 100. The first read gets 100, the second asks for the
  // missing 150 and gets 0, which ends the loop; the result must then be cut to the 100 bytes that
  // came.
  host.reportedSize = 250;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_FALSE(all.error);
  EXPECT_EQ(all.value, Pattern(100));
  EXPECT_EQ(host.readsAsked, (std::vector<int32_t>{250, 150}));
}

TEST(StreamWrapperTest, ReadAllAtTheEndIsEmptyAndLeavesThePosition) {
  FakeHostStream host(Pattern(64));
  host.pos = 64;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_FALSE(all.error);
  EXPECT_TRUE(all.value.empty());
  EXPECT_EQ(host.pos, 64);
  EXPECT_TRUE(host.readsAsked.empty());
}

TEST(StreamWrapperTest, ReadAllAtTheEndReportsAFailedSeekBack) {
  FakeHostStream host(Pattern(64));
  host.pos = 64;
  // The seek back is made even with nothing to read, and its failure is an error here. With bytes
  // left, the same failure leads to chunked reading instead.
  host.seekSetResult = vst3::kResultFalse;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_EQ(all.error.Message(), "vst3: stream seek failed with tresult 0x00000001");
  EXPECT_TRUE(all.value.empty());
}

// The limit applies to what is left, not to the stream's size: in the second row the size is the
// limit plus 11 and the start is 10, so the limit plus 1 remains. The refusal comes before the
// seek back.
TEST(StreamWrapperTest, ReadAllRefusesAStreamOverTheLimitWithoutReading) {
  struct Case {
    int64_t size;
    int64_t start;
  };
  // 300 MiB, and one byte over the limit; the fake holds none of these bytes.
  const Case cases[] = {{int64_t{300} << 20, 0}, {StreamWrapper::kMaxReadAllBytes + 11, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FakeHostStream host;
    host.reportedSize = c.size;
    host.pos = c.start;
    const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
    EXPECT_TRUE(Is(all.error, InvalidLength));
    EXPECT_EQ(all.error.Message(), "invalid length");
    EXPECT_TRUE(all.value.empty());
    EXPECT_TRUE(host.readsAsked.empty());
    EXPECT_EQ(host.pos, c.size);  // left at its end
  }
}

TEST(StreamWrapperTest, ReadAllFallsBackToChunksWhenTheStreamCannotMeasure) {
  struct Case {
    const char* name;
    size_t length;
    bool tellFails;  // otherwise the seek to the end fails
    std::vector<int32_t> answered;
  };
  // A chunk that comes back short ends this path, so 10000 bytes take 4096 + 4096 + 1808. With
  // 8192 the last chunk is full and does not show the end, so one more read has to answer 0.
  const Case cases[] = {
      {"tell fails, 10000 bytes", 10000, true, {4096, 4096, 1808}},
      {"tell fails, exactly 8192 bytes", 8192, true, {4096, 4096, 0}},
      {"tell fails, empty", 0, true, {0}},
      {"seek to end fails, 5000 bytes", 5000, false, {4096, 904}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostStream host(Pattern(c.length));
    if (c.tellFails) {
      host.tellResult = vst3::kNotImplemented;
    } else {
      host.seekEndResult = vst3::kNotImplemented;
    }
    const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
    EXPECT_FALSE(all.error);
    EXPECT_EQ(all.value, Pattern(c.length));
    EXPECT_EQ(host.readsAnswered, c.answered);
    EXPECT_EQ(host.readsAsked, std::vector<int32_t>(c.answered.size(), 4096));
  }
}

TEST(StreamWrapperTest, ReadAllFallsBackToChunksFromWhereAFailedSeekBackLeftIt) {
  // Told and measured, but the stream will not go back: what is left from
  // its end is nothing.
  FakeHostStream host(Pattern(5000));
  host.seekSetResult = vst3::kResultFalse;
  const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
  EXPECT_FALSE(all.error);
  EXPECT_TRUE(all.value.empty());
  // One request of chunk size, answered with nothing, shows that the chunked path ran.
  EXPECT_EQ(host.readsAsked, std::vector<int32_t>{4096});
}

TEST(StreamWrapperTest, ReadAllReturnsAReadErrorUnchangedOnBothPaths) {
  for (const bool tellFails : {false, true}) {
    SCOPED_TRACE(tellFails);
    FakeHostStream host(Pattern(100));
    host.readResult = vst3::kResultFalse;
    // Failing tell too sends ReadAll down the chunked path. The message must still name read,
    // since the tell failure just selects the path.
    if (tellFails) host.tellResult = vst3::kResultFalse;
    const Result<std::vector<uint8_t>> all = StreamWrapper(host.stream()).ReadAll();
    EXPECT_EQ(all.error.Message(), "vst3: stream read failed with tresult 0x00000001");
    EXPECT_TRUE(all.value.empty());
  }
}

}  // namespace
}  // namespace orvane::bridge
