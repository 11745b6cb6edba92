// One private Xvfb per test suite for the editor tests; DISPLAY points at it during each test.
#pragma once

#include <string>

#include "window_fixture.h"

namespace orvane::host::testing {

using ui::testing::XClient;
using ui::testing::XvfbServer;

inline constexpr char kHostScreen[] = "1024x768x24";

class XServerTest : public ui::testing::ServerTest<kHostScreen> {
 protected:
  static const std::string& display() { return server_->Display(); }
};

}  // namespace orvane::host::testing
