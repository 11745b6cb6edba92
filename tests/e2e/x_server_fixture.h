// One private Xvfb per test suite for the editor tests; DISPLAY points at it during each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xvfb.h"

namespace orvane::host::testing {

using ui::testing::XClient;
using ui::testing::XvfbServer;

class XServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::Available()) return;
    server_ = new XvfbServer;
    if (!server_->Start("1024x768x24", startError_)) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(server_, nullptr) << startError_;
    server_->Export();
    client_ = std::make_unique<XClient>(server_->Display());
    ASSERT_TRUE(client_->Ok());
  }
  static const std::string& display() { return server_->Display(); }

  static inline XvfbServer* server_ = nullptr;
  static inline std::string startError_;
  std::unique_ptr<XClient> client_;
};

}  // namespace orvane::host::testing
