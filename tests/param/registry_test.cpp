/*
 * Checks a registry that stores parameters in the order they were added and finds them by position
 * or by ID. The fixture gives each test a fresh registry and three unregistered parameters, whose
 * IDs 0, 1 and 7 differ from the positions they end up at. Adding returns an error that tests as
 * false on success, and lookups return raw pointers, or null when nothing matches. The last test
 * registers everything first and only then lets threads read and write values.
 */
#include "runtime/param/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/param/builder.h"
#include "runtime/param/errors.h"

namespace orvane::param {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  std::shared_ptr<Registry> registry_ = NewRegistry();
  std::shared_ptr<Parameter> frequency_ = New(0, "Frequency").Default(0.25).Build();
  std::shared_ptr<Parameter> program_ = New(1, "Program").Build();
  std::shared_ptr<Parameter> mix_ = New(7, "Mix").Build();
};

TEST_F(RegistryTest, KeepsRegistrationOrder) {
  // Mix has the highest ID but goes in first, so an order sorted by ID would fail the checks
  // below. The second call passes a vector and continues after the entries of the first.
  ASSERT_FALSE(registry_->Add(mix_, frequency_));
  const std::vector<std::shared_ptr<Parameter>> more = {program_};
  ASSERT_FALSE(registry_->Add(more));
  EXPECT_EQ(registry_->Count(), 3);
  EXPECT_EQ(registry_->All(),
            (std::vector<Parameter*>{mix_.get(), frequency_.get(), program_.get()}));
  struct Case {
    int32_t index;
    const Parameter* param;
  };
  const Case cases[] = {{0, mix_.get()}, {1, frequency_.get()}, {2, program_.get()},
                        {-1, nullptr},   {3, nullptr},          {INT32_MIN, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(registry_->GetByIndex(c.index), c.param);
  }
}

TEST_F(RegistryTest, LooksUpByID) {
  ASSERT_FALSE(registry_->Add(frequency_, mix_));
  EXPECT_EQ(registry_->Get(0), frequency_.get());
  EXPECT_EQ(registry_->Get(7), mix_.get());
  EXPECT_EQ(registry_->Get(1), nullptr);
  // The shortcut returns an optional, because 0 is a valid value and could not also mean an
  // unknown ID.
  EXPECT_EQ(registry_->GetNormalized(0), 0.25);
  EXPECT_EQ(registry_->GetNormalized(1), std::nullopt);
}

TEST_F(RegistryTest, RefusesDuplicateID) {
  ASSERT_FALSE(registry_->Add(frequency_));
  const auto twin = New(0, "Twin").Build();
  // The parameters before the duplicate stay registered; the rest are not.
  const Error err = registry_->Add(mix_, twin, program_);
  EXPECT_EQ(err.Message(), "parameter ID already registered: 0");
  // The message carries the ID, yet the error still matches the sentinel through Is, so callers
  // need not compare text.
  EXPECT_TRUE(Is(err, ErrDuplicateID));
  EXPECT_EQ(registry_->Count(), 2);
  EXPECT_EQ(registry_->Get(0), frequency_.get());
  EXPECT_EQ(registry_->Get(7), mix_.get());
  EXPECT_EQ(registry_->Get(1), nullptr);
}

TEST_F(RegistryTest, RefusesDuplicateWithinOneCall) {
  // This ID is above the largest signed 32-bit value, 2147483647. Passing through a signed type
  // would make it negative in the message.
  const auto big = New(4000000000u, "Big").Build();
  const auto bigTwin = New(4000000000u, "Big twin").Build();
  const Error err = registry_->Add(big, bigTwin);
  EXPECT_EQ(err.Message(), "parameter ID already registered: 4000000000");
  EXPECT_EQ(registry_->Count(), 1);
  EXPECT_EQ(registry_->GetByIndex(0), big.get());
}

TEST_F(RegistryTest, ParametersOutliveTheirBuilderHandles) {
  // The only handle outside the registry is gone when this statement ends. The registry must
  // therefore share ownership, or the pointer read below would dangle.
  ASSERT_FALSE(registry_->Add(New(3, "Temporary").Default(0.5).Build()));
  ASSERT_NE(registry_->Get(3), nullptr);
  EXPECT_EQ(registry_->Get(3)->GetNormalized(), 0.5);
}

// Readers on several threads while writers set values: run under the thread
// sanitizer, this shows that lookups and value updates need no other lock.
TEST_F(RegistryTest, ConcurrentReadersAndValueWriters) {
  ASSERT_FALSE(registry_->Add(frequency_, program_, mix_));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&] {
      // Relaxed order is enough because the flag guards no other data. The joins below order the
      // threads' work before the final checks.
      while (!stop.load(std::memory_order_relaxed)) {
        for (int32_t index = 0; index < registry_->Count(); ++index) {
          const double value = registry_->GetByIndex(index)->GetNormalized();
          // In a lambda, a failed assertion returns from that thread only, so the main thread can
          // still join it.
          ASSERT_TRUE(value >= 0 && value <= 1);
        }
        ASSERT_TRUE(registry_->GetNormalized(7).has_value());
      }
    });
  }
  for (int step = 0; step <= 20000; ++step) {
    registry_->Get(7)->SetNormalized(step / 20000.0);
    // This runs from 1.5 down to -0.5, so the first and last quarters lie outside the range.
    // Readers must never see such a value, which means clamping has to happen before the store.
    // The final -0.5 leaves 0.
    registry_->Get(0)->SetNormalized(1.5 - step / 10000.0);
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registry_->GetNormalized(7), 1.0);
  EXPECT_EQ(registry_->GetNormalized(0), 0.0);
}

}  // namespace
}  // namespace orvane::param
