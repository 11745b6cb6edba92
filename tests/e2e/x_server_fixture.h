// One private Xvfb per test suite for the editor tests; DISPLAY points at it during each test.
// ModuleServerTest also loads the built bundle for each test.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "module.h"
#include "window_fixture.h"

namespace orvane::host::testing {

using ui::testing::XClient;
using ui::testing::XvfbServer;

inline constexpr char kHostScreen[] = "1024x768x24";

class XServerTest : public ui::testing::ServerTest<kHostScreen> {
 protected:
  static const std::string& display() { return server_->Display(); }
};

// The server with the built bundle loaded as a host loads it. A subclass releases what it made
// of the module before it calls this TearDown.
class ModuleServerTest : public XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto [module, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module_ = std::move(module);
  }
  void TearDown() override { module_.reset(); }

  std::unique_ptr<Module> module_;
};

}  // namespace orvane::host::testing
