/*
 * Checks a fixed-capacity store of parameter changes for one block. While there is room each
 * change is appended, even for a parameter already present. Once the store is full, a further
 * change overwrites the newest entry of the same parameter, or is dropped if the parameter has
 * none, and a counter records which happened. Sorting orders the entries by sample offset and
 * changes which entry counts as newest, and a reset empties the store for reuse at the same
 * capacity.
 */
#include "runtime/process/change_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orvane::process {
namespace {

// Copies the stored changes into a vector, so that a whole store can be compared with an expected
// list in one check.
std::vector<ParameterChange> entries(const ChangeStore& store) {
  return {store.Changes().begin(), store.Changes().end()};
}

TEST(ChangeStoreTest, CapacityRule) {
  struct Case {
    int32_t maxBlockSize;
    size_t want;
  };
  // The block size is used as the capacity but kept within 128 to 16384, so 129 stays 129 while
  // 100000 becomes 16384. Negative sizes must be handled before any conversion to an unsigned
  // type, where -1 would turn into a huge number.
  const Case cases[] = {{-1, 128},  {0, 128},     {64, 128},      {128, 128},
                        {129, 129}, {8192, 8192}, {16384, 16384}, {100000, 16384}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxBlockSize);
    EXPECT_EQ(ChangeStore::CapacityFor(c.maxBlockSize), c.want);
  }
}

TEST(ChangeStoreTest, FullStoreCoalescesPerParameterOrDrops) {
  // A full store of four: parameter 1 at positions 0 and 2, parameter 2 at 1, parameter 3 at 3.
  const std::vector<ParameterChange> full = {{1, 0.1, 0}, {2, 0.2, 1}, {1, 0.3, 2}, {3, 0.4, 3}};
  struct Case {
    std::string name;
    std::vector<ParameterChange> further;
    std::vector<ParameterChange> want;
    size_t wantCoalesced;
    size_t wantDropped;
  };
  // Only the entry stored last for a parameter is replaced: {1, 0.1, 0} survives in every row. The
  // new change takes over the old one's position, so {1, 0.9, 50} sits before {3, 0.4, 3} and the
  // store is out of offset order until it is sorted. In the third row, two changes for parameter 1
  // and one for parameter 2 make three coalesced changes.
  const Case cases[] = {
      {"nothing more", {}, full, 0, 0},
      {"newest entry of a stored parameter is replaced",
       {{1, 0.9, 50}},
       {{1, 0.1, 0}, {2, 0.2, 1}, {1, 0.9, 50}, {3, 0.4, 3}},
       1,
       0},
      {"the newest value and offset win",
       {{1, 0.9, 50}, {1, 0.8, 60}, {2, 0.7, 5}},
       {{1, 0.1, 0}, {2, 0.7, 5}, {1, 0.8, 60}, {3, 0.4, 3}},
       3,
       0},
      {"an unstored parameter is dropped", {{4, 0.5, 9}, {5, 0.5, 9}}, full, 0, 2},
      {"both in one block",
       {{4, 0.5, 9}, {3, 1.0, 0}},
       {{1, 0.1, 0}, {2, 0.2, 1}, {1, 0.3, 2}, {3, 1.0, 0}},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeStore store(4);
    // Fills the store exactly. Parameter 1 occurs twice here and keeps both entries, since
    // coalescing starts only when there is no room left.
    for (const ParameterChange& p : full) store.Add(p.ParamID, p.Value, p.SampleOffset);
    for (const ParameterChange& p : c.further) store.Add(p.ParamID, p.Value, p.SampleOffset);
    EXPECT_EQ(entries(store), c.want);
    EXPECT_EQ(store.CoalescedCount(), c.wantCoalesced);
    EXPECT_EQ(store.DroppedCount(), c.wantDropped);
  }
}

TEST(ChangeStoreTest, CoalescingAfterASortFindsTheNewestInStoreOrder) {
  ChangeStore store(3);
  store.Add(7, 0.1, 30);
  store.Add(7, 0.2, 10);
  store.Add(8, 0.3, 20);
  // Sorting moves entries, so positions remembered from arrival no longer hold. The newest change
  // for 7 arrived at position 1, which now belongs to 8, and writing there would destroy the wrong
  // parameter's change.
  store.Sort();  // (7,10) (8,20) (7,30): the last entry for 7 is now the one at 30
  store.Add(7, 0.9, 99);
  const std::vector<ParameterChange> want = {{7, 0.2, 10}, {8, 0.3, 20}, {7, 0.9, 99}};
  EXPECT_EQ(entries(store), want);
  EXPECT_EQ(store.CoalescedCount(), 1u);
}

TEST(ChangeStoreTest, ManyParametersAtCapacity) {
  // Enough distinct IDs to exercise the whole ID table.
  ChangeStore store(ChangeStore::CapacityFor(16384));
  const size_t capacity = store.Capacity();
  // The largest ID is 16383 * 7919 = 129736977, which fits in 32 bits, so no two IDs wrap to the
  // same value.
  for (size_t i = 0; i < capacity; ++i) store.Add(static_cast<uint32_t>(i * 7919), 0.0, 0);
  for (size_t i = 0; i < capacity; ++i) {
    // Each ID is already stored, so every change replaces its own entry. The position doubles as
    // the offset, which lets the loop below detect a value written to another parameter's entry.
    store.Add(static_cast<uint32_t>(i * 7919), 1.0, static_cast<int32_t>(i));
  }
  store.Add(3, 1.0, 0);  // 3 is not a multiple of 7919
  EXPECT_EQ(store.Count(), capacity);
  EXPECT_EQ(store.CoalescedCount(), capacity);
  EXPECT_EQ(store.DroppedCount(), 1u);
  for (size_t i = 0; i < capacity; ++i) {
    ASSERT_EQ(store.Changes()[i].Value, 1.0) << i;
    ASSERT_EQ(store.Changes()[i].SampleOffset, static_cast<int32_t>(i)) << i;
  }
}

TEST(ChangeStoreTest, ResetEmptiesAndZeroesCounters) {
  ChangeStore store(2);
  store.Add(1, 0.5, 0);
  store.Add(1, 0.5, 1);
  // The two changes above filled both places with parameter 1, so this one overwrites the second,
  // and parameter 2 below finds neither room nor an entry of its own.
  store.Add(1, 0.6, 2);  // coalesced
  store.Add(2, 0.6, 2);  // dropped
  store.Reset();
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_TRUE(store.Changes().empty());
  EXPECT_EQ(store.CoalescedCount(), 0u);
  EXPECT_EQ(store.DroppedCount(), 0u);
  EXPECT_EQ(store.Capacity(), 2u);
  // After a reset the store fills from the start and coalesces against the new entries only.
  store.Add(2, 0.1, 0);
  store.Add(3, 0.2, 0);
  // Parameter 1 was stored before the reset but not since. It must be dropped, whereas a leftover
  // ID entry would make it overwrite one of the new changes.
  store.Add(1, 0.3, 0);
  store.Add(2, 0.4, 4);
  const std::vector<ParameterChange> want = {{2, 0.4, 4}, {3, 0.2, 0}};
  EXPECT_EQ(entries(store), want);
  EXPECT_EQ(store.DroppedCount(), 1u);
  EXPECT_EQ(store.CoalescedCount(), 1u);
}

TEST(ChangeStoreTest, SortIsStableByOffset) {
  struct Case {
    std::string name;
    std::vector<ParameterChange> arrivals;
    std::vector<ParameterChange> want;
  };
  // Changes with equal offsets must keep their arrival order, so that the later value for a
  // parameter is still applied last. Offsets are compared as signed numbers and are not clamped to
  // the block, so -4 comes before 0 and 200 stays as it is.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one", {{1, 0.5, 9}}, {{1, 0.5, 9}}},
      {"equal offsets keep arrival order",
       {{3, 0.1, 64}, {1, 0.2, 64}, {2, 0.3, 0}},
       {{2, 0.3, 0}, {3, 0.1, 64}, {1, 0.2, 64}}},
      {"two sorted queues interleave",
       {{1, 0.1, 0}, {1, 0.2, 32}, {1, 0.3, 96}, {2, 0.4, 0}, {2, 0.5, 64}, {2, 0.6, 96}},
       {{1, 0.1, 0}, {2, 0.4, 0}, {1, 0.2, 32}, {2, 0.5, 64}, {1, 0.3, 96}, {2, 0.6, 96}}},
      {"negative and beyond the block",
       {{1, 0.1, 200}, {2, 0.2, -4}, {3, 0.3, 0}},
       {{2, 0.2, -4}, {3, 0.3, 0}, {1, 0.1, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Large enough that no row fills it, so coalescing cannot affect the result.
    ChangeStore store(128);
    for (const ParameterChange& p : c.arrivals) store.Add(p.ParamID, p.Value, p.SampleOffset);
    store.Sort();
    EXPECT_EQ(entries(store), c.want);
  }
}

TEST(ChangeStoreTest, SortAgreesWithAStableSortOnRandomBlocks) {
  // The fixed seed repeats the same generator sequence on each run, so a failure can be
  // reproduced.
  std::mt19937 random(12345);
  for (size_t count : {2u, 3u, 17u, 128u, 1000u, 4097u}) {
    SCOPED_TRACE(count);
    ChangeStore store(count);
    std::vector<ParameterChange> want;
    // There are only 44 possible offsets, so 4097 changes average about 93 for each.
    std::uniform_int_distribution<int32_t> offsets(-3, 40);  // many equal offsets
    for (size_t i = 0; i < count; ++i) {
      // The index serves as the ID and so records the arrival order. Two changes swapped within
      // one offset would otherwise look the same, as all values are 0.5.
      ParameterChange p{static_cast<uint32_t>(i), 0.5, offsets(random)};
      store.Add(p.ParamID, p.Value, p.SampleOffset);
      want.push_back(p);
    }
    std::stable_sort(want.begin(), want.end(),
                     [](const auto& a, const auto& b) { return a.SampleOffset < b.SampleOffset; });
    store.Sort();
    EXPECT_EQ(entries(store), want);
  }
}

}  // namespace
}  // namespace orvane::process
