/*
 * Exercises the table that turns numeric handles into componentWrapper pointers: registering gives
 * a handle, finding looks the pointer up, and unregistering returns it and empties the entry.
 * Handles rise by one and do not come back after removal, so a stale handle does not reach a later
 * instance. The last test looks one entry up from a second thread while the table grows.
 */
#include "bridge/instance_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane::bridge {

// Stands outside the unnamed namespace because the table's functions use the type under this name.
// The tests compare only its address.
struct componentWrapper {
  int tag = 0;
};

namespace {

// The table is module-wide: handles keep counting across the tests of this binary.
TEST(InstanceTable, HandlesCountUpAndAreNeverReused) {
  componentWrapper a{1}, b{2}, c{3};
  const InstanceHandle first = registerComponent(&a);
  const InstanceHandle second = registerComponent(&b);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(findComponent(first), &a);
  EXPECT_EQ(findComponent(second), &b);

  EXPECT_EQ(unregisterComponent(first), &a);
  EXPECT_EQ(findComponent(first), nullptr);
  EXPECT_EQ(unregisterComponent(first), nullptr) << "a second unregister finds nothing";

  const InstanceHandle third = registerComponent(&c);
  EXPECT_EQ(third, second + 1) << "the freed handle is not given out again";
  EXPECT_EQ(findComponent(third), &c);
  EXPECT_EQ(unregisterComponent(second), &b);
  EXPECT_EQ(unregisterComponent(third), &c);
}

TEST(InstanceTable, UnknownHandlesFindNothing) {
  for (InstanceHandle handle :
       {InstanceHandle{0}, InstanceHandle{999999}, ~InstanceHandle{0}, InstanceHandle{1} << 40}) {
    EXPECT_EQ(findComponent(handle), nullptr);
    EXPECT_EQ(unregisterComponent(handle), nullptr);
  }
}

TEST(InstanceTable, ReadersNeverSeeATornTableWhileWritersGrowIt) {
  componentWrapper stable{7};
  const InstanceHandle handle = registerComponent(&stable);
  std::atomic<bool> stop{false};
  std::atomic<long> wrong{0};
  std::thread reader([&] {
    while (!stop.load()) {
      if (findComponent(handle) != &stable) ++wrong;
    }
  });
  // Enough registrations to add several chunks.
  std::vector<componentWrapper> many(10000);
  std::vector<InstanceHandle> handles;
  for (auto& wrapper : many) handles.push_back(registerComponent(&wrapper));
  for (InstanceHandle h : handles) EXPECT_NE(unregisterComponent(h), nullptr);
  stop = true;
  // The reader must be joined before stable is unregistered, or its lookups would find null and be
  // counted as wrong.
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(unregisterComponent(handle), &stable);
}

}  // namespace
}  // namespace orvane::bridge
