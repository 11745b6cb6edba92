// The ring modulator's editor against a scripted panel and a host made of a real component
// (whose host link records what the host hears), a manual timer and a recording frame.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "ringmod/editor/ring_x11.h"
#include "ringmod/processor.h"
#include "runtime/component/component_impl.h"

namespace orvane::ringmod::testing {

// What the scripted panel shows the test and what the test makes it do.
struct PanelScript {
  std::deque<ui::panel::Event> events;
  int opened = 0;
  int draws = 0;
  std::vector<uint8_t> drawn;
  int focusCalls = 0;
  int captures = 0;
  int endCaptures = 0;
  bool closed = false;
  bool alive = true;
  bool captureOk = true;
  bool resizeOk = true;
  int width = 0, height = 0;
  uintptr_t parent = 0;
  std::vector<std::pair<int, int>> rowDraws;  // the rows of every partial present
  std::string clipboard;                      // what the editor offered last
  int pasteRequests = 0;
};

class ScriptedPanel final : public ringPanel {
 public:
  explicit ScriptedPanel(std::shared_ptr<PanelScript> script) : script_(std::move(script)) {}
  void WatchInput() override {}
  bool Next(ui::panel::Event& event) override {
    if (script_->closed || script_->events.empty()) return false;
    event = script_->events.front();
    script_->events.pop_front();
    return true;
  }
  void Draw(std::span<const uint8_t> rgba) override {
    ++script_->draws;
    script_->drawn.assign(rgba.begin(), rgba.end());
  }
  void DrawRows(std::span<const uint8_t> rgba, int top, int bottom) override {
    script_->rowDraws.emplace_back(top, bottom);
    std::copy(rgba.begin() + ptrdiff_t(top) * script_->width * 4,
              rgba.begin() + ptrdiff_t(bottom) * script_->width * 4,
              script_->drawn.begin() + ptrdiff_t(top) * script_->width * 4);
  }
  bool Resize(int32_t width, int32_t height) override {
    if (!script_->resizeOk) return false;
    script_->width = width;
    script_->height = height;
    return true;
  }
  bool Alive() override { return script_->alive; }
  bool Capture() override {
    ++script_->captures;
    return script_->captureOk;
  }
  void EndCapture() override { ++script_->endCaptures; }
  void Focus() override { ++script_->focusCalls; }
  void SetClipboard(std::string_view text) override { script_->clipboard = text; }
  void RequestPaste() override { ++script_->pasteRequests; }
  void Close() override { script_->closed = true; }

 private:
  std::shared_ptr<PanelScript> script_;
};

class RecordingLink final : public component::HostLink {
 public:
  void NotifyLatencyChanged() override {}
  void NotifyParamBeginEdit(uint32_t id) override {
    calls.push_back("begin " + std::to_string(id));
    if (onBegin) onBegin();
  }
  void NotifyParamPerformEdit(uint32_t id, double normalized) override {
    calls.push_back("perform " + std::to_string(id) + " " + base::FormatFloat(normalized));
  }
  void NotifyParamEndEdit(uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
  Error MarkDirty() override { return {}; }
  std::vector<std::string> calls;
  std::function<void()> onBegin;  // the host's reaction to a begin-edit
};

// Panel events in window pixels.
inline ui::panel::Event PointerEvent(int kind, int x, int y, int button = 0,
                                     uint32_t modifiers = 0) {
  ui::panel::Event event;
  event.Kind = kind;
  event.X = x;
  event.Y = y;
  event.Button = button;
  event.Modifiers = modifiers;
  return event;
}
// An X key press: a keysym and the X state word.
inline ui::panel::Event KeyEvent(uint64_t keysym, uint32_t modifiers = 0) {
  ui::panel::Event event;
  event.Kind = ui::panel::KeyDown;
  event.Key = keysym;
  event.Modifiers = modifiers;
  return event;
}
inline ui::panel::Event PlainEvent(int kind) {
  ui::panel::Event event;
  event.Kind = kind;
  return event;
}

class EditorTest : public ::testing::Test {
 protected:
  // A ring modulator (the 2009 look with `installer`) and its editor, detached.
  void Make(bool installer = false) {
    view = nullptr;
    link.calls.clear();
    resizeRequests.clear();
    auto made = std::make_unique<Processor>(1);
    made->SetInstaller(installer);
    processor = made.get();
    component = component::newComponent(std::move(made));
    component->SetHostLink(&link);
    editor::EditorContext context(
        editor::EditorParameters(component.get()),
        [this](editor::EditorSize size) -> Error {
          resizeRequests.push_back(size);
          if (onResize) onResize();
          if (refuseResize) return Errorf("host resizeView returned %d", 1);
          // A host that answers at once, as most do.
          if (answerResize && view) return view->Resize(size);
          return {};
        },
        [this](std::chrono::nanoseconds interval,
               editor::TimerTick tick) -> Result<editor::TimerStop> {
          if (refuseTimer) return {nullptr, Errorf("not implemented")};
          timerInterval = interval;
          this->tick = std::move(tick);
          ++timersRunning;
          if (onTimer) onTimer();
          return {[this] {
                    --timersRunning;
                    this->tick = nullptr;
                  },
                  {}};
        },
        [] { return Error(); });
    view = std::make_unique<ringX11>(
        ringEditorSource{&processor->Frequency(), installer, formatFrequency}, std::move(context),
        [this](uintptr_t parent, int32_t width, int32_t height) -> std::unique_ptr<ringPanel> {
          if (realPanels) return ringX11PanelOpener()(parent, width, height);
          if (refuseOpen) return nullptr;
          script = std::make_shared<PanelScript>();
          ++script->opened;
          script->parent = parent;
          script->alive = !openDead;
          script->width = width;
          script->height = height;
          return std::make_unique<ScriptedPanel>(script);
        });
  }

  void Attach() { ASSERT_FALSE(view->Attach(editor::kPlatformX11EmbedWindowID, 0x400001)); }
  void SetHz(double hz) { processor->Frequency().SetPlain(hz); }
  double Hz() const { return static_cast<float>(processor->Frequency().GetPlain()); }
  // Queues events and runs one tick.
  void Tick(std::initializer_list<ui::panel::Event> events = {}) {
    for (const auto& event : events) script->events.push_back(event);
    RunTick();
  }
  // Runs one tick of the editor's timer.
  void RunTick() {
    ASSERT_TRUE(tick);
    editor::TimerTick running = tick;
    running();
  }

  Processor* processor = nullptr;
  std::unique_ptr<component::componentImpl> component;
  RecordingLink link;
  std::unique_ptr<ringX11> view;
  std::shared_ptr<PanelScript> script;
  editor::TimerTick tick;
  std::chrono::nanoseconds timerInterval{0};
  int timersRunning = 0;
  std::vector<editor::EditorSize> resizeRequests;
  bool refuseResize = false;
  bool answerResize = true;
  bool refuseTimer = false;
  bool refuseOpen = false;
  bool realPanels = false;         // X11 panel windows instead of scripted ones
  bool openDead = false;           // the next panel's parent is already gone
  std::function<void()> onTimer;   // the host's reaction to a timer registration
  std::function<void()> onResize;  // the host's reaction to a resize request
};

}  // namespace orvane::ringmod::testing
