/*
 * Checks how the helpers that drain a Reader report the way its data ended, and that LimitedReader
 * and BufferWriter hand over exactly the bytes they should. A scripted reader yields single bytes
 * and then a chosen ending, which forces the helpers to loop; an in-memory ByteReader serves the
 * longer skips. Errors are compared as text, with "ok" standing for no error, so one table can
 * hold successes and failures alike.
 */
#include "runtime/state/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/state/errors.h"
#include "runtime/state/writer.h"

namespace orvane::state {
namespace {

// Distinct from both EOF outcomes, so a test can tell that a reader's own failure was passed on
// unchanged.
inline constexpr Sentinel errBroken{"broken"};

// Hands out at most one byte per call, then ends the way `ending` says.
class TrickleReader final : public Reader {
 public:
  enum class Ending { kEOF, kZeroCount, kError };
  TrickleReader(std::vector<uint8_t> bytes, Ending ending)
      : bytes(std::move(bytes)), ending(ending) {}
  Result<size_t> Read(std::span<uint8_t> buffer) override {
    // Answered before the ending is looked at, so a zero-length read reports neither EOF nor the
    // error.
    if (buffer.empty()) return {0, {}};
    if (next < bytes.size()) {
      buffer[0] = bytes[next++];
      return {1, {}};
    }
    switch (ending) {
      case Ending::kEOF:
        return {0, ErrEOF};
      case Ending::kZeroCount:
        return {0, {}};
      case Ending::kError:
        return {0, errBroken};
    }
    // Reached only if ending holds a value outside the enum, as each enumerator returns above.
    return {0, {}};
  }
  std::vector<uint8_t> bytes;
  Ending ending;
  size_t next = 0;
};

std::string message(const Error& err) { return err ? err.Message() : "ok"; }

TEST(ReaderTest, ReadFullAndDiscardReportHowTheDataEnded) {
  using Ending = TrickleReader::Ending;
  struct Case {
    size_t available;
    Ending ending;
    size_t wanted;
    std::string want;
  };
  // With 2 bytes available and 4 wanted, two reads succeed and the third ends midway: "unexpected
  // EOF". With 0 available the same ending is a plain "EOF". An endless run of zero counts must be
  // taken as the end too, or the helpers would never return.
  const Case cases[] = {
      {4, Ending::kEOF, 4, "ok"},        {5, Ending::kEOF, 4, "ok"},
      {0, Ending::kEOF, 4, "EOF"},       {2, Ending::kEOF, 4, "unexpected EOF"},
      {0, Ending::kZeroCount, 4, "EOF"}, {2, Ending::kZeroCount, 4, "unexpected EOF"},
      {2, Ending::kError, 4, "broken"},  {0, Ending::kEOF, 0, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.available << " of " << c.wanted << ", ending " << static_cast<int>(c.ending));
    TrickleReader full(std::vector<uint8_t>(c.available, 7), c.ending);
    std::vector<uint8_t> buffer(c.wanted);
    EXPECT_EQ(message(ReadFull(full, buffer)), c.want);
    // A fresh reader, because ReadFull has already consumed the first one.
    TrickleReader skipped(std::vector<uint8_t>(c.available, 7), c.ending);
    EXPECT_EQ(message(Discard(skipped, c.wanted)), c.want);
  }
}

TEST(ReaderTest, DiscardAcrossChunksEndsInTheMiddle) {
  std::vector<uint8_t> bytes(10000, 1);
  ByteReader exact(bytes);
  EXPECT_EQ(message(Discard(exact, 10000)), "ok");
  EXPECT_EQ(exact.Remaining(), 0u);
  // 12288 bytes are asked of 10000, so the data runs out inside the third 4096-byte stretch.
  ByteReader inside(bytes);
  EXPECT_EQ(message(Discard(inside, 4096 * 3)), "unexpected EOF");
  // The data ends exactly where a chunk of the skip ends: still in the middle of what was asked.
  ByteReader boundary(std::span<const uint8_t>(bytes).first(8192));
  EXPECT_EQ(message(Discard(boundary, 4096 * 3)), "unexpected EOF");
}

TEST(ReaderTest, DiscardAllStopsAtTheEndOrAtAnError) {
  TrickleReader ends({1, 2, 3}, TrickleReader::Ending::kEOF);
  // Here EOF is the expected finish and not an error; only another failure comes through.
  EXPECT_EQ(message(DiscardAll(ends)), "ok");
  TrickleReader fails({1, 2, 3}, TrickleReader::Ending::kError);
  EXPECT_EQ(message(DiscardAll(fails)), "broken");
}

TEST(ReaderTest, LimitedReaderStopsAtItsLimit) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  ByteReader source(bytes);
  LimitedReader limited(source, 3);
  std::vector<uint8_t> buffer(8);
  // The source holds 5 bytes and the buffer 8, so the count of 3 can only come from the limit.
  auto [count, err] = limited.Read(buffer);
  EXPECT_EQ(count, 3u);
  EXPECT_FALSE(err);
  EXPECT_EQ(limited.Remaining(), 0u);
  auto [after, end] = limited.Read(buffer);
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(end, Error(ErrEOF));
  EXPECT_EQ(source.Remaining(), 2u) << "the source keeps what lies past the limit";
}

TEST(WriterTest, BufferWriterCollectsAndHandsOver) {
  BufferWriter out;
  EXPECT_FALSE(out.Write(std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(out.Write(std::vector<uint8_t>{3}));
  EXPECT_EQ(out.Take(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(out.Size(), 0u);
}

}  // namespace
}  // namespace orvane::state
