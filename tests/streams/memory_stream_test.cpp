/*
 * Exercises the in-memory stream both through its function table, as a host would call it, and by
 * looking straight at its size, capacity, position and reference count. The tests pin down growth
 * by doubling from 64 bytes, zeros in gaps and spare capacity, the seek limits, and that a refused
 * call changes nothing. Output variables start at -1, so a test can see whether a call wrote to
 * them. The last two tests run the stream through StreamWrapper, once seekable and once not.
 */
#include "bridge/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "bridge/stream_wrapper.h"
#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Holds the maker's reference and drops it at the end of the test.
struct StreamRef {
  MemoryStream* ms;
  explicit StreamRef(int seekable) : ms(memStreamNew(seekable)) {}
  ~StreamRef() {
    // The destructor also runs when creation gave null and the test stopped at its assertion.
    if (ms != nullptr) ms->face.lpVtbl->release(&ms->face);
  }
  StreamRef(const StreamRef&) = delete;
  StreamRef& operator=(const StreamRef&) = delete;

  vst3::IBStream* s() { return &ms->face; }
  // Taking the bytes by value lets a test pass a braced list and still provides the mutable
  // pointer that write expects.
  vst3::tresult write(std::vector<uint8_t> bytes, vst3::int32* written = nullptr) {
    return s()->lpVtbl->write(s(), bytes.data(), static_cast<vst3::int32>(bytes.size()), written);
  }
  // Asks for as many bytes as the vector holds and never shrinks it, so only the first count bytes
  // are meaningful afterwards.
  vst3::tresult read(std::vector<uint8_t>& bytes, vst3::int32* count) {
    return s()->lpVtbl->read(s(), bytes.data(), static_cast<vst3::int32>(bytes.size()), count);
  }
  vst3::tresult seek(int64_t position, int32_t mode, vst3::int64* result = nullptr) {
    return s()->lpVtbl->seek(s(), position, mode, result);
  }
  vst3::tresult tell(vst3::int64* position) { return s()->lpVtbl->tell(s(), position); }
};

// Every byte from size to capacity is zero.
bool TailIsZero(const MemoryStream* ms) {
  // Passes trivially when size equals capacity, as in a new stream.
  for (int64_t i = ms->size; i < ms->capacity; ++i) {
    if (ms->data[i] != 0) return false;
  }
  return true;
}

TEST(MemoryStreamTest, NewStreamIsEmptyWithOneReference) {
  StreamRef ref(1);
  ASSERT_NE(ref.ms, nullptr);
  EXPECT_EQ(ref.ms->size, 0);
  EXPECT_EQ(ref.ms->capacity, 0);
  EXPECT_EQ(ref.ms->pos, 0);
  EXPECT_EQ(ref.ms->refCount, 1u);
  EXPECT_EQ(ref.ms->seekable, 1);
}

TEST(MemoryStreamTest, FirstWriteAllocatesSixtyFourBytesOrTheNextDoubling) {
  struct Case {
    int32_t bytes;
    int64_t capacity;
  };
  // The sizes sit on both sides of each step: 64 still fits the first block, 65 needs 128, and 129
  // passes 128 and needs 256.
  const Case cases[] = {{1, 64}, {10, 64}, {64, 64}, {65, 128}, {100, 128}, {129, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    StreamRef ref(1);
    vst3::int32 written = -1;
    ASSERT_EQ(ref.write(std::vector<uint8_t>(c.bytes, 0x5A), &written), vst3::kResultOk);
    EXPECT_EQ(written, c.bytes);
    EXPECT_EQ(ref.ms->size, c.bytes);
    EXPECT_EQ(ref.ms->pos, c.bytes);
    EXPECT_EQ(ref.ms->capacity, c.capacity);
    // The spare bytes must be zero already, since a later write past the end may turn them into a
    // gap that readers can see.
    EXPECT_TRUE(TailIsZero(ref.ms));
  }
}

TEST(MemoryStreamTest, WriteBeyondTheEndLeavesAGapOfZeros) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write(std::vector<uint8_t>(100, 0xFF)), vst3::kResultOk);
  ASSERT_EQ(ref.ms->capacity, 128);
  vst3::int64 reached = -1;
  ASSERT_EQ(ref.seek(200, 0, &reached), vst3::kResultOk);
  EXPECT_EQ(reached, 200);
  EXPECT_EQ(ref.ms->size, 100);  // a seek alone does not lengthen the stream
  // The write ends at 200 + 1 = 201, which is beyond the capacity of 128, so the block doubles
  // once to 256. Bytes 100 to 199 were never written and must read as zero.
  ASSERT_EQ(ref.write({0x77}), vst3::kResultOk);
  EXPECT_EQ(ref.ms->size, 201);
  EXPECT_EQ(ref.ms->capacity, 256);
  EXPECT_TRUE(TailIsZero(ref.ms));

  ASSERT_EQ(ref.seek(0, 0), vst3::kResultOk);
  // Filled with 0xEE so that zeros in the gap must have come from the stream, and longer than 201
  // bytes so that the read has to fall short.
  std::vector<uint8_t> back(300, 0xEE);
  vst3::int32 count = -1;
  ASSERT_EQ(ref.read(back, &count), vst3::kResultOk);
  ASSERT_EQ(count, 201);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(back[i], 0xFF) << i;
  for (int i = 100; i < 200; ++i) EXPECT_EQ(back[i], 0) << i;
  EXPECT_EQ(back[200], 0x77);
}

TEST(MemoryStreamTest, OverwriteInsideKeepsTheSize) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write({1, 2, 3, 4, 5}), vst3::kResultOk);
  ASSERT_EQ(ref.seek(1, 0), vst3::kResultOk);
  ASSERT_EQ(ref.write({9, 9}), vst3::kResultOk);
  EXPECT_EQ(ref.ms->size, 5);
  // Two bytes written from position 1 leave it at 3, while the size stays at 5 because the write
  // ended inside the data.
  EXPECT_EQ(ref.ms->pos, 3);
  EXPECT_EQ(std::vector<uint8_t>(ref.ms->data, ref.ms->data + 5),
            (std::vector<uint8_t>{1, 9, 9, 4, 5}));
}

TEST(MemoryStreamTest, ReadBringsWhatIsLeftAndZeroAtOrBeyondTheEnd) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write({1, 2, 3, 4, 5, 6}), vst3::kResultOk);
  struct Case {
    int64_t from;
    int32_t ask;
    int32_t count;
    int64_t posAfter;
  };
  // Of 6 bytes, a read of 4 from position 4 brings the last 2 and stops at 6. From 50 it succeeds
  // with a count of 0 and the position stays at 50 instead of being pulled back to the end.
  const Case cases[] = {{0, 4, 4, 4}, {4, 4, 2, 6}, {6, 4, 0, 6}, {50, 4, 0, 50}, {2, 0, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ASSERT_EQ(ref.seek(c.from, 0), vst3::kResultOk);
    std::vector<uint8_t> buffer(c.ask);
    vst3::int32 count = -1;
    ASSERT_EQ(ref.read(buffer, &count), vst3::kResultOk);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(ref.ms->pos, c.posAfter);
    // The byte at offset k holds k + 1, so the expected value follows from the starting position.
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(buffer[i], c.from + i + 1);
  }
  // The count pointer is optional.
  ASSERT_EQ(ref.seek(0, 0), vst3::kResultOk);
  uint8_t byte = 0;
  EXPECT_EQ(ref.s()->lpVtbl->read(ref.s(), &byte, 1, nullptr), vst3::kResultOk);
  EXPECT_EQ(byte, 1);
}

TEST(MemoryStreamTest, NotSeekableStreamStillReadsAndWritesAtItsPosition) {
  StreamRef ref(0);
  vst3::int64 value = -1;
  // Refusal must also leave the output alone, which the check for -1 below confirms for both
  // calls.
  EXPECT_EQ(ref.seek(0, 0, &value), vst3::kNotImplemented);
  EXPECT_EQ(ref.tell(&value), vst3::kNotImplemented);
  EXPECT_EQ(value, -1);

  ASSERT_EQ(ref.write({1, 2, 3}), vst3::kResultOk);
  ASSERT_EQ(ref.write({4, 5}), vst3::kResultOk);  // appends at the current position
  EXPECT_EQ(ref.ms->size, 5);
  std::vector<uint8_t> buffer(8);
  vst3::int32 count = -1;
  ASSERT_EQ(ref.read(buffer, &count), vst3::kResultOk);
  EXPECT_EQ(count, 0);  // the position is at the end

  ref.ms->pos = 1;  // put back by hand, as seek is refused
  ASSERT_EQ(ref.read(buffer, &count), vst3::kResultOk);
  // From position 1 of 5 bytes, 4 are left, although the buffer has room for 8.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4),
            (std::vector<uint8_t>{2, 3, 4, 5}));
}

TEST(MemoryStreamTest, SeekModesAndTheirLimits) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write(std::vector<uint8_t>(10, 1)), vst3::kResultOk);
  struct Case {
    const char* name;
    int64_t start;
    int64_t position;
    int32_t mode;
    vst3::tresult result;
    int64_t pos;  // afterwards
  };
  // The stream holds 10 bytes and each case starts from position 4. Positions past the end are
  // allowed, up to the largest 64-bit value, but negative ones are not. The sum has to be checked
  // before it is formed: 4 + kInt64Max does not fit, and neither does 10 + (kInt64Max - 9), which
  // is one too many. The minimum plus 10 does fit but is still negative, so it is refused as well.
  const Case cases[] = {
      {"set", 4, 7, 0, vst3::kResultOk, 7},
      {"set beyond the end", 4, 1000, 0, vst3::kResultOk, 1000},
      {"set to the largest position", 4, kInt64Max, 0, vst3::kResultOk, kInt64Max},
      {"set negative", 4, -1, 0, vst3::kInvalidArgument, 4},
      {"current forward", 4, 3, 1, vst3::kResultOk, 7},
      {"current back", 4, -4, 1, vst3::kResultOk, 0},
      {"current before the start", 4, -5, 1, vst3::kInvalidArgument, 4},
      {"current overflow", 4, kInt64Max, 1, vst3::kInvalidArgument, 4},
      {"end", 4, 0, 2, vst3::kResultOk, 10},
      {"end back", 4, -10, 2, vst3::kResultOk, 0},
      {"end before the start", 4, -11, 2, vst3::kInvalidArgument, 4},
      {"end overflow", 4, kInt64Max - 9, 2, vst3::kInvalidArgument, 4},
      {"end underflow", 4, std::numeric_limits<int64_t>::min(), 2, vst3::kInvalidArgument, 4},
      {"mode 3", 4, 0, 3, vst3::kInvalidArgument, 4},
      {"mode -1", 4, 0, -1, vst3::kInvalidArgument, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set directly, so that no case depends on where the previous one left the position.
    ref.ms->pos = c.start;
    vst3::int64 reached = -1;
    EXPECT_EQ(ref.seek(c.position, c.mode, &reached), c.result);
    EXPECT_EQ(ref.ms->pos, c.pos);
    // A refused seek must neither move the position nor write the result.
    EXPECT_EQ(reached, c.result == vst3::kResultOk ? c.pos : -1);
    vst3::int64 told = -1;
    EXPECT_EQ(ref.tell(&told), vst3::kResultOk);
    EXPECT_EQ(told, c.pos);
  }
  // The result pointer is optional.
  EXPECT_EQ(ref.seek(2, 0, nullptr), vst3::kResultOk);
  EXPECT_EQ(ref.ms->pos, 2);
}

TEST(MemoryStreamTest, ArgumentChecks) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write({1, 2, 3}), vst3::kResultOk);
  vst3::IBStream* s = ref.s();
  const vst3::IBStreamVtbl* v = s->lpVtbl;
  uint8_t buffer[4] = {};
  vst3::int32 count = -1;
  vst3::int64 position = -1;
  void* obj = nullptr;

  struct Case {
    const char* name;
    vst3::tresult got;
    vst3::tresult want;
  };
  // The calls run while this array is being filled, in the order listed; the loop below only
  // compares their results. They share count and position, so a single stray write by any of them
  // shows up in the checks at the end.
  const Case cases[] = {
      {"read negative count", v->read(s, buffer, -1, &count), vst3::kInvalidArgument},
      {"read null buffer", v->read(s, nullptr, 2, &count), vst3::kInvalidArgument},
      {"write negative count", v->write(s, buffer, -1, &count), vst3::kInvalidArgument},
      {"write null buffer", v->write(s, nullptr, 2, &count), vst3::kInvalidArgument},
      {"tell null position", v->tell(s, nullptr), vst3::kInvalidArgument},
      {"queryInterface null obj", v->queryInterface(s, vst3::kIID_IBStream.data(), nullptr),
       vst3::kInvalidArgument},
      {"null object: queryInterface", v->queryInterface(nullptr, vst3::kIID_IBStream.data(), &obj),
       vst3::kInvalidArgument},
      {"null object: read", v->read(nullptr, buffer, 1, &count), vst3::kInvalidArgument},
      {"null object: write", v->write(nullptr, buffer, 1, &count), vst3::kInvalidArgument},
      {"null object: seek", v->seek(nullptr, 0, 0, &position), vst3::kInvalidArgument},
      {"null object: tell", v->tell(nullptr, &position), vst3::kInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
  // Without an object there is no count to change, so both answer 0 instead of an error code.
  EXPECT_EQ(v->addRef(nullptr), 0u);
  EXPECT_EQ(v->release(nullptr), 0u);
  // None of the refused calls touched the stream.
  EXPECT_EQ(ref.ms->size, 3);
  EXPECT_EQ(ref.ms->pos, 3);
  EXPECT_EQ(ref.ms->refCount, 1u);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(position, -1);
}

TEST(MemoryStreamTest, ZeroByteCallsMayPassANullBuffer) {
  StreamRef ref(1);
  vst3::int32 count = -1;
  // A null buffer is refused only when there are bytes to move; the same call with a count of 2 is
  // an invalid argument.
  EXPECT_EQ(ref.s()->lpVtbl->write(ref.s(), nullptr, 0, &count), vst3::kResultOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ref.ms->capacity, 0);  // nothing allocated
  count = -1;
  EXPECT_EQ(ref.s()->lpVtbl->read(ref.s(), nullptr, 0, &count), vst3::kResultOk);
  EXPECT_EQ(count, 0);
}

TEST(MemoryStreamTest, WriteThatCannotGrowLeavesTheStreamUnchanged) {
  StreamRef ref(1);
  ASSERT_EQ(ref.write({1, 2, 3}), vst3::kResultOk);
  // Kept to show that a failed write neither moves nor replaces the block.
  uint8_t* data = ref.ms->data;
  // Needs more than 2 TiB: refused by the doubling rule before any allocation.
  // At the top of the 64-bit range the end position itself does not fit.
  for (const int64_t at : {(int64_t{1} << 41) + 1, kInt64Max - 1, kInt64Max}) {
    SCOPED_TRACE(at);
    ASSERT_EQ(ref.seek(at, 0), vst3::kResultOk);
    vst3::int32 written = -1;
    EXPECT_EQ(ref.write({9, 9}, &written), vst3::kOutOfMemory);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(ref.ms->data, data);
    EXPECT_EQ(ref.ms->size, 3);
    EXPECT_EQ(ref.ms->capacity, 64);
    // The position stays where the seek put it, not back at the old end.
    EXPECT_EQ(ref.ms->pos, at);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 3), (std::vector<uint8_t>{1, 2, 3}));
  }
}

TEST(MemoryStreamTest, QueryInterfaceAndReferenceCounting) {
  // Held as a plain pointer because the test itself releases the last reference; a StreamRef would
  // release once more after the object is gone.
  MemoryStream* ms = memStreamNew(1);
  ASSERT_NE(ms, nullptr);
  vst3::IBStream* s = &ms->face;
  for (const vst3::Tuid& iid : {vst3::kIID_IBStream, vst3::kIID_FUnknown}) {
    void* obj = nullptr;
    EXPECT_EQ(s->lpVtbl->queryInterface(s, iid.data(), &obj), vst3::kResultOk);
    EXPECT_EQ(obj, s);
  }
  // The maker's reference plus one for each of the two successful queries; each one needs its own
  // release below.
  EXPECT_EQ(ms->refCount, 3u);

  // Starts as a non-null pointer, so the check for null proves that the failed query cleared it.
  void* obj = &obj;
  EXPECT_EQ(s->lpVtbl->queryInterface(s, vst3::kIID_IPluginFactory.data(), &obj),
            vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = &obj;
  // A null interface ID counts as an unknown interface, whereas a null obj is an invalid argument.
  EXPECT_EQ(s->lpVtbl->queryInterface(s, nullptr, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(ms->refCount, 3u);

  EXPECT_EQ(s->lpVtbl->addRef(s), 4u);
  // Gives the stream a data block, so that the final release has both the block and the object to
  // free.
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(s->lpVtbl->write(s, bytes, 8, nullptr), vst3::kResultOk);
  EXPECT_EQ(s->lpVtbl->release(s), 3u);
  EXPECT_EQ(s->lpVtbl->release(s), 2u);
  EXPECT_EQ(s->lpVtbl->release(s), 1u);
  // The last release frees the data and the object (the leak checker would see otherwise).
  EXPECT_EQ(s->lpVtbl->release(s), 0u);
}

TEST(MemoryStreamTest, RoundTripThroughTheStreamWrapper) {
  StreamRef ref(1);
  const StreamWrapper wrapper(ref.s());
  std::vector<uint8_t> bytes(10000);
  // Steps of 7 pass through all 256 byte values before repeating, so bytes shifted by less than
  // 256 places would be noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const Result<int32_t> written = wrapper.Write(bytes);
  ASSERT_FALSE(written.error);
  EXPECT_EQ(written.value, 10000);
  // 64 doubled eight times is 16384, the first step that holds 10000 bytes; 8192 would be too
  // small.
  EXPECT_EQ(ref.ms->capacity, 16384);

  // Writing left the position at 10000, so it has to return to 0 for the whole content to be read
  // back.
  const Result<int64_t> start = wrapper.Seek(0, 0);
  ASSERT_FALSE(start.error);
  const Result<std::vector<uint8_t>> all = wrapper.ReadAll();
  ASSERT_FALSE(all.error);
  EXPECT_EQ(all.value, bytes);
}

TEST(MemoryStreamTest, NotSeekableStreamIsReadInChunksByTheWrapper) {
  StreamRef ref(0);
  ASSERT_EQ(ref.write(std::vector<uint8_t>(5000, 3)), vst3::kResultOk);
  // Moved by hand, since this stream refuses seek. It refuses tell too, so the wrapper cannot
  // learn the size from either and still has to return all 5000 bytes.
  ref.ms->pos = 0;
  const Result<std::vector<uint8_t>> all = StreamWrapper(ref.s()).ReadAll();
  ASSERT_FALSE(all.error);
  EXPECT_EQ(all.value, std::vector<uint8_t>(5000, 3));
}

}  // namespace
}  // namespace orvane::bridge
