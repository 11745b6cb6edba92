// The LV2 editor hosted the way LV2 hosts do it, through the library's editor descriptor on a
// private Xvfb server: a child of the host's parent window, its size told through ui:resize,
// its ticks driven by the idle interface, the dial's edits sent through the write function
// between touch notifications, port events shown, and the host's scale factor applied.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lv2_editor_picture.h"
#include "window_fixture.h"

namespace orvane::lv2host {
namespace {

// This is the fixture's template argument, so it must be an array with static storage; a string
// literal can't be one.
inline constexpr char kScreen[] = "1024x768x24";
constexpr uint32_t kFrequencyPort = 0;

// What the editor told the host.
struct HostRecord {
  std::vector<float> writes;     // values written to the frequency port
  // Consecutive writes are logged once, so a drag gives the same log however many values it sends.
  std::vector<std::string> log;  // "touch 1", "write", "touch 0", in order
  std::vector<std::pair<int, int>> sizes;
};

class Lv2EditorTest : public ui::testing::ServerTest<kScreen> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A fatal failure or a skip in the base only ends the base's SetUp, so it has to be checked
    // again before anything here uses the server.
    if (IsSkipped() || HasFatalFailure()) return;
    // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, rather than in the
    // middle of a test.
    library_ = dlopen(ORVANE_LV2_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(
        dlsym(library_, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    descriptor_ = entry(0);
    ASSERT_NE(descriptor_, nullptr);
    // Hosts count the index up until they get null, so this checks that the library offers one
    // editor and ends the list properly.
    EXPECT_EQ(entry(1), nullptr);
    idle_ = static_cast<const LV2UI_Idle_Interface*>(
        descriptor_->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle_, nullptr);
  }
  // The editor goes before the library, since cleanup runs code inside it. A test that cleans up
  // its own editor must set handle_ to null, or it would be cleaned up twice here.
  void TearDown() override {
    if (handle_ != nullptr) descriptor_->cleanup(handle_);
    if (library_ != nullptr) dlclose(library_);
  }

  // Instantiates the Mono plug-in's editor with the features that are set.
  LV2UI_Handle open(uint32_t parentWindow, bool withResize, bool withTouch, float scale = 0) {
    // A test may open several editors in turn, so the list is rebuilt each time. The structs it
    // points to are fixture members because the editor calls back through them long after this
    // method has returned.
    features_.clear();
    parentFeature_ = LV2_Feature{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{parentWindow})};
    if (parentWindow != 0) features_.push_back(&parentFeature_);
    // A lambda without captures converts to the C function pointer LV2 wants; the record reaches
    // it through the handle instead.
    resize_ = LV2UI_Resize{&record_, [](LV2UI_Feature_Handle h, int width, int height) {
                             static_cast<HostRecord*>(h)->sizes.emplace_back(width, height);
                             return 0;
                           }};
    resizeFeature_ = LV2_Feature{LV2_UI__resize, &resize_};
    if (withResize) features_.push_back(&resizeFeature_);
    touch_ =
        LV2UI_Touch{&record_, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                      if (port == kFrequencyPort) {
                        static_cast<HostRecord*>(h)->log.push_back(grabbed ? "touch 1" : "touch 0");
                      }
                    }};
    touchFeature_ = LV2_Feature{LV2_UI__touch, &touch_};
    if (withTouch) features_.push_back(&touchFeature_);
    map_ = LV2_URID_Map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                          auto* self = static_cast<Lv2EditorTest*>(h);
                          // An id is the list position plus one, as LV2 reserves 0 for no id: the
                          // first URI mapped gets 1, and asking for it again gives 1.
                          for (size_t i = 0; i < self->uris_.size(); ++i) {
                            if (self->uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
                          }
                          self->uris_.emplace_back(uri);
                          return static_cast<LV2_URID>(self->uris_.size());
                        }};
    mapFeature_ = LV2_Feature{LV2_URID__map, &map_};
    features_.push_back(&mapFeature_);
    scale_ = scale;
    // The option needs ids for its key and type, so map_ must be set up first. Its value is a
    // pointer to scale_, a member that outlives this call.
    options_[0] = LV2_Options_Option{LV2_OPTIONS_INSTANCE,
                                     0,
                                     map_.map(this, LV2_UI__scaleFactor),
                                     sizeof(float),
                                     map_.map(this, LV2_ATOM__Float),
                                     &scale_};
    // An option with key 0 and no value ends the array.
    options_[1] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    optionsFeature_ = LV2_Feature{LV2_OPTIONS__options, options_};
    // With the default scale of 0 the host passes no options at all, which is how a host that
    // doesn't know the scale factor behaves.
    if (scale > 0) features_.push_back(&optionsFeature_);
    features_.push_back(nullptr);
    widget_ = nullptr;
    handle_ = descriptor_->instantiate(
        descriptor_, (std::string(ORVANE_VENDOR_URL) + "/lv2/mono").c_str(), ORVANE_LV2_BUNDLE,
        [](LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
           const void* buffer) {
          auto* record = static_cast<HostRecord*>(controller);
          // Protocol 0 means a plain float for a control port; other writes are left out of the
          // record.
          if (port != kFrequencyPort || size != sizeof(float) || protocol != 0) return;
          float value;
          std::memcpy(&value, buffer, sizeof value);
          record->writes.push_back(value);
          if (record->log.empty() || record->log.back() != "write") record->log.push_back("write");
        },
        &record_, &widget_, features_.data());
    return handle_;
  }

  // Idle calls for about `ms` milliseconds, as a host's 30 Hz UI update does.
  void idleFor(int ms) {
    // Time is counted in steps, not measured: 90 ms gives three idle calls, at 0, 30 and 60.
    for (int elapsed = 0; elapsed < ms; elapsed += 30) {
      // A nonzero result would mean that the editor has closed.
      EXPECT_EQ(idle_->idle(handle_), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  // Idle calls until `done` holds, for up to 3 s (a loaded machine delays the editor's input
  // thread); whether it came to hold.
  bool idleUntil(const std::function<bool()>& done) {
    for (int elapsed = 0; elapsed < 3000; elapsed += 30) {
      if (done()) return true;
      idleFor(30);
    }
    // One more check, because the last idle call may be the one that made the condition hold.
    return done();
  }
  // The channel values in which the editor's window differs from its picture of `hertz`, once
  // they are none or 3 s have passed.
  size_t differencesOnceShown(float hertz) {
    const std::vector<uint8_t> want = ExpectedEditorPicture(hertz);
    size_t differences = 0;
    idleUntil([&] {
      // Each poll takes a new capture. The count is kept outside the lambda, so after a timeout
      // the caller gets the last mismatch, not just a failure.
      return (differences = RgbDifferences(CaptureWindow(*client_, widget()), want)) == 0;
    });
    return differences;
  }
  // On X11 the widget pointer is not an address but the window id itself.
  uint32_t widget() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(widget_)); }
  void portEvent(float hertz) {
    descriptor_->port_event(handle_, kFrequencyPort, sizeof hertz, 0, &hertz);
  }
  std::pair<int, int> geometry(uint32_t window) {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(client_->Conn(), xcb_get_geometry(client_->Conn(), window), nullptr);
    // A failed request gives a size that none of the tests expect.
    if (reply == nullptr) return {0, 0};
    std::pair<int, int> size{reply->width, reply->height};
    // XCB allocates replies with malloc and leaves freeing them to the caller.
    free(reply);
    return size;
  }

  void* library_ = nullptr;
  const LV2UI_Descriptor* descriptor_ = nullptr;
  const LV2UI_Idle_Interface* idle_ = nullptr;
  LV2UI_Handle handle_ = nullptr;
  LV2UI_Widget widget_ = nullptr;
  HostRecord record_;
  std::vector<const LV2_Feature*> features_;
  LV2_Feature parentFeature_{}, resizeFeature_{}, touchFeature_{}, mapFeature_{}, optionsFeature_{};
  LV2UI_Resize resize_{};
  LV2UI_Touch touch_{};
  LV2_URID_Map map_{};
  std::vector<std::string> uris_;
  LV2_Options_Option options_[2]{};
  float scale_ = 0;
};

TEST_F(Lv2EditorTest, OpensAsTheParentsChildAndTellsItsSize) {
  const uint32_t host = parent();
  ASSERT_NE(open(host, true, true), nullptr);
  EXPECT_EQ(client_->Children(host), std::vector<uint32_t>{widget()});
  EXPECT_EQ(geometry(widget()), std::make_pair(147, 129));
  // Comparing the whole list also catches a second, needless resize request.
  EXPECT_EQ(record_.sizes, (std::vector<std::pair<int, int>>{{147, 129}}));
  // No port event has been sent, so this is the value the editor starts with.
  EXPECT_EQ(differencesOnceShown(10), 0u);

  descriptor_->cleanup(handle_);
  handle_ = nullptr;
  client_->Sync();
  EXPECT_TRUE(client_->Children(host).empty());
}

TEST_F(Lv2EditorTest, WithoutAParentThereIsNoEditor) { EXPECT_EQ(open(0, true, true), nullptr); }

TEST_F(Lv2EditorTest, PortEventsShowAtTheNextTick) {
  const uint32_t host = parent();
  ASSERT_NE(open(host, false, false), nullptr);
  idleFor(90);
  for (float hertz : {1000.0f, 0.01f, 440.0f, 123.4f}) {
    SCOPED_TRACE(hertz);
    portEvent(hertz);
    EXPECT_EQ(differencesOnceShown(hertz), 0u);
  }
  EXPECT_TRUE(record_.writes.empty()) << "a host change must not come back as an edit";
}

TEST_F(Lv2EditorTest, ADragWritesThePortBetweenTouches) {
  struct Case {
    const char* name;
    bool touch;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"host with touch", true, {"touch 1", "write", "touch 0"}},
      {"host without touch", false, {"write"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record belongs to the fixture, so the previous case's writes and log would otherwise
    // count here.
    record_ = {};
    const uint32_t host = parent();
    ASSERT_NE(open(host, true, c.touch), nullptr);
    idleFor(90);
    // The parent sits at (10, 20) of the root; the dial's middle is at (72, 64).
    client_->FakeMotion(10 + 72, 20 + 64);
    // The pointer is moved first, so that the press lands on the dial.
    client_->FakeButton(1, true);
    idleFor(60);
    for (int step = 1; step <= 4; ++step) {
      // Each step goes 10 pixels up, to y = 74, 64, 54 and 44 on the root. The idle calls in
      // between let the editor handle the steps one by one.
      client_->FakeMotion(10 + 72, 20 + 64 - 10 * step);
      idleFor(60);
    }
    client_->FakeButton(1, false);
    // Waiting for the log covers a slow machine; the idle calls after it give any surplus touch or
    // write time to arrive before the exact comparison.
    idleUntil([&] { return record_.log == c.log; });
    idleFor(90);
    EXPECT_EQ(record_.log, c.log);
    ASSERT_FALSE(record_.writes.empty());
    // Going up must raise the value with every write, so a repeated value fails as well.
    for (size_t i = 1; i < record_.writes.size(); ++i) {
      EXPECT_GT(record_.writes[i], record_.writes[i - 1]);
    }
    // The drag starts from the editor's opening value of 10.
    EXPECT_GT(record_.writes.back(), 10.5f);
    // The editor shows what it wrote.
    EXPECT_EQ(differencesOnceShown(record_.writes.back()), 0u);
    descriptor_->cleanup(handle_);
    handle_ = nullptr;
    client_->Destroy(host);
  }
}

TEST_F(Lv2EditorTest, TheHostsScaleFactorSetsTheSize) {
  struct Case {
    float scale;
    std::pair<int, int> size;
  };
  // Halves round up: at 1.5, 147 x 129 becomes 220.5 x 193.5 and so 221 x 194.
  for (const Case& c : {Case{2, {294, 258}}, Case{1.5f, {221, 194}}, Case{1, {147, 129}}}) {
    SCOPED_TRACE(c.scale);
    record_ = {};
    // The parent is made large enough for the biggest case, 294 x 258.
    const uint32_t host = parent(400, 300);
    ASSERT_NE(open(host, true, false, c.scale), nullptr);
    EXPECT_EQ(geometry(widget()), c.size);
    EXPECT_EQ(record_.sizes, (std::vector<std::pair<int, int>>{c.size}));
    idleFor(60);
    descriptor_->cleanup(handle_);
    handle_ = nullptr;
    client_->Destroy(host);
  }
}

}  // namespace
}  // namespace orvane::lv2host
