/*
 * Checks how ScanlineU8 turns cells and runs of coverage into spans, and how SpanAllocator hands
 * out colour buffers. A scanline needs Reset to size its coverage array before it accepts
 * anything; AddCell and AddSpan then fill a row from left to right, and the spans are read as a
 * list or through the iterator. Both classes keep their storage for reuse, so the tests also check
 * what is left after a reset or a smaller request.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/scanline/scanline_u8.h"
#include "render/span/span_allocator.h"

namespace orvane::render {
namespace {

struct SpanValue {
  int x;
  std::vector<uint8_t> covers;
  friend bool operator==(const SpanValue&, const SpanValue&) = default;
};

// Copies the covers out, because a Span only points at them.
std::vector<SpanValue> spansOf(const ScanlineU8& sl) {
  std::vector<SpanValue> out;
  for (const Span& s : sl.Spans())
    out.push_back({s.X, std::vector<uint8_t>(s.Covers, s.Covers + s.Len)});
  return out;
}

TEST(ScanlineU8, BuildsSpansFromCellsAndRuns) {
  struct Op {
    bool cell;
    int x;
    int len;
    unsigned cover;
  };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<SpanValue> want;
  };
  // The scanline covers x 10 ... 20 (coverage array of 12 entries: 10 ... 21).
  const Case cases[] = {
      {"adjacent cells form one span", {{true, 12, 1, 7}, {true, 13, 1, 9}}, {{12, {7, 9}}}},
      {"a gap starts a new span", {{true, 12, 1, 7}, {true, 14, 1, 9}}, {{12, {7}}, {14, {9}}}},
      {"a run after a cell extends it",
       {{true, 12, 1, 7}, {false, 13, 3, 255}},
       {{12, {7, 255, 255, 255}}}},
      {"cells outside are ignored",
       {{true, 9, 1, 7}, {true, 22, 1, 7}, {true, 21, 1, 5}},
       {{21, {5}}}},
      {"a run left of minX is cut", {{false, 7, 5, 200}}, {{10, {200, 200}}}},
      {"a run wholly left of minX is ignored", {{false, 7, 3, 200}}, {}},
      {"a run past the end is cut", {{false, 19, 10, 100}}, {{19, {100, 100, 100}}}},
      {"cover keeps its low 8 bits", {{true, 10, 1, 0x1FF}}, {{10, {0xFF}}}},
  };
  // The limit on the right is the array's end at 21, not maxX: a cell at 21 is kept and one at 22
  // is dropped. A run of 5 from x 7 keeps only x 10 and 11.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanlineU8 sl;
    sl.Reset(10, 20);
    sl.ResetSpans();
    for (const Op& op : c.ops) {
      if (op.cell) {
        sl.AddCell(op.x, op.cover);
      } else {
        sl.AddSpan(op.x, op.len, op.cover);
      }
    }
    sl.Finalize(3);
    EXPECT_EQ(sl.Y(), 3);
    EXPECT_EQ(sl.NumSpans(), static_cast<int>(c.want.size()));
    EXPECT_EQ(spansOf(sl), c.want);
  }
}

TEST(ScanlineU8, NewScanlineHasNoSpans) {
  ScanlineU8 sl;
  EXPECT_EQ(sl.NumSpans(), 0);
  EXPECT_TRUE(sl.Spans().empty());
  sl.AddCell(0, 9);  // no coverage array yet: ignored
  EXPECT_EQ(sl.NumSpans(), 0);
}

TEST(ScanlineU8, IteratorWalksTheSameSpans) {
  ScanlineU8 sl;
  sl.Reset(0, 100);
  sl.AddCell(5, 1);
  sl.AddSpan(20, 4, 2);
  sl.AddCell(50, 3);
  std::vector<int> xs;
  ScanlineIterator it = sl.BeginIterator();
  // The iterator already stands on the first span when it is made, so the span is read before Next
  // is called. This needs a row with at least one span.
  do {
    xs.push_back(it.GetSpan().X);
  } while (it.Next());
  EXPECT_EQ(xs, (std::vector<int>{5, 20, 50}));
}

TEST(ScanlineU8, ResetSpansEmptiesTheRowAndCoverageNeverShrinks) {
  ScanlineU8 sl;
  sl.Reset(0, 100);
  // The array holds maxX - minX + 2 entries, here 100 - 0 + 2. The later Reset to 0 ... 10 needs
  // only 12 and keeps the larger array.
  EXPECT_EQ(sl.CoverageSize(), 102u);
  sl.AddSpan(0, 10, 9);
  sl.ResetSpans();
  EXPECT_EQ(sl.NumSpans(), 0);
  sl.Reset(0, 10);
  EXPECT_EQ(sl.CoverageSize(), 102u);
  // Spans beyond the initial span array still fit.
  for (int x = 0; x < 100; x += 2) sl.AddCell(x, 1);
  // The cells reach x 98, beyond maxX, and are still accepted because the array has 102 entries.
  // Being two apart, they never join.
  EXPECT_EQ(sl.NumSpans(), 50);
}

TEST(SpanAllocator, GrowsToTwiceTheRequestAndZeroes) {
  SpanAllocator alloc(256);
  std::span<Rgba8> colors = alloc.Allocate(10);
  for (Rgba8& c : colors) c = Rgba8{1, 2, 3, 4};
  // 300 exceeds the capacity of 256, so it grows to 2 * 300. The old span must not be used after
  // this, as growing may move the storage.
  colors = alloc.Allocate(300);
  EXPECT_EQ(colors.size(), 300u);
  EXPECT_EQ(alloc.Capacity(), 600u);
  for (const Rgba8& c : colors) EXPECT_EQ(c, Rgba8{});
  colors[0] = Rgba8{9, 9, 9, 9};
  colors = alloc.Allocate(20);
  EXPECT_EQ(alloc.Capacity(), 600u);
  // The buffer is reused without growing, yet the colour written just before must be cleared.
  EXPECT_EQ(colors[0], Rgba8{});
}

}  // namespace
}  // namespace orvane::render
