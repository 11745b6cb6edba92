// Shared pieces of the window tests: one Xvfb per screen kind for a whole
// suite, a host-side client, and helpers to open windows and collect events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/native/window.h"
#include "xvfb.h"

namespace orvane::ui::testing {

// Starts one server per suite; every test gets a fresh client and a parent window.
template <const char* kScreen>
class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::Available()) return;
    server_ = new XvfbServer;
    if (!server_->Start(kScreen, startError_)) {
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

  // A mapped top-level parent at (10, 20).
  uint32_t parent(int width = 200, int height = 150) {
    return client_->CreateParent(10, 20, width, height);
  }

  static inline XvfbServer* server_ = nullptr;
  static inline std::string startError_;
  std::unique_ptr<XClient> client_;
};

// Records every event that a window hands to its handler.
struct EventLog {
  std::vector<native::Event> events;
  native::Handler handler() {
    return [this](native::Window&, const native::Event& event) {
      events.push_back(event);
      return true;
    };
  }
  // Events of one kind.
  std::vector<native::Event> Of(native::EventKind kind) const {
    std::vector<native::Event> out;
    for (const auto& event : events) {
      if (event.Kind == kind) out.push_back(event);
    }
    return out;
  }
};

inline std::unique_ptr<native::Window> OpenChild(uint32_t parent, native::Size size,
                                                 native::Options options = {}) {
  options.Size = size;
  auto [window, err] =
      native::Window::Open(native::PlatformX11EmbedWindowID, parent, std::move(options));
  EXPECT_FALSE(err) << err.Message();
  return std::move(window);
}

// Pumps until the window's queue is empty. Each pump is a round trip, so the
// window's earlier requests have been carried out by then (the server does not
// order requests of different clients).
inline void Drain(native::Window& window) {
  for (int i = 0; i < 1000 && window.Pump(64) > 0; ++i) {
  }
}

}  // namespace orvane::ui::testing
