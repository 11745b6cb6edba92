// Test suites that load the built bundle once for all their tests, as a host keeps a module
// loaded across the instances it makes.
#pragma once

#include <gtest/gtest.h>

#include "module.h"

namespace orvane::host::faults {

template <class Base = ::testing::Test>
class BundleSuite : public Base {
 protected:
  static void SetUpTestSuite() {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module = loaded.release();
  }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
  }

  static inline Module* module = nullptr;
};

}  // namespace orvane::host::faults
