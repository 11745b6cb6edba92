// Test processors whose editors record every call the plug view makes, registered in a
// test-only product, and a fixture that makes instances and views through the bridge's host
// objects in-process, as a host would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/component.h"
#include "bridge/editor_view_bridge.h"
#include "bridge/view.h"
#include "runtime/editor/editor.h"
#include "vst3/vst3.h"

namespace orvane::vst3 {
inline bool operator==(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const ViewRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace orvane::vst3

namespace orvane::editor {
inline void PrintTo(const EditorSize& s, std::ostream* os) { *os << s.Width << "x" << s.Height; }
}  // namespace orvane::editor

namespace orvane::bridge::viewtest {

// How the next editors behave; reset before every test.
struct EditorScript {
  editor::EditorSize initial{300, 200};
  bool noEditor = false;  // CreateEditor returns null
  Error attachError;
  bool faultInAttach = false;
  bool faultInRemove = false;
  Error resizeError;
  Error scaleError;
  bool handleInput = true;
  std::function<void()> duringAttach;  // runs inside Attach
  std::function<editor::EditorSize(editor::EditorSize)> constrain;
  Error loadError;
  Error saveError;
  std::vector<uint8_t> savedState;  // what SaveEditorState writes
};

// What the editors and processors saw.
struct ViewJournal {
  std::vector<std::string> editorCalls;
  std::vector<std::string> hostCalls;
  std::optional<editor::EditorContext> context;  // of the last CreateEditor
  std::vector<uint8_t> loadedState;
  int editorsDestroyed = 0;
  int processorsDestroyed = 0;
  int terminates = 0;
};

extern EditorScript script;
extern ViewJournal journal;

// Registers the test classes once per test binary:
//   "test.plain-editor"        a fixed-size editor without optional interfaces
//   "test.interactive-editor"  an editor with input, resizing and content scale
//   "test.no-editor"           a processor without an editor
//   "test.state-editor"        a plain editor whose processor keeps the controller state
void registerTestClasses();

class ViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerTestClasses(); }
  void SetUp() override;
  void TearDown() override;

  // A new instance of class `id` with one reference, held by the caller.
  Component* create(const char* id);
  static vst3::IEditController* controller(Component* object) {
    return reinterpret_cast<vst3::IEditController*>(&object->editController);
  }
  static vst3::IPlugView* createView(Component* object, const char* name = "editor") {
    vst3::IEditController* edit = controller(object);
    return edit->lpVtbl->createView(edit, name);
  }
  static ViewHandle handleOf(vst3::IPlugView* view) {
    return reinterpret_cast<PlugView*>(view)->viewHandle;
  }
  static std::shared_ptr<editorViewBridge> bridgeOf(vst3::IPlugView* view) {
    return lookupViewBridge(handleOf(view));
  }
  static vst3::tresult attach(vst3::IPlugView* view, uintptr_t parent = 42,
                              const char* type = "X11EmbedWindowID") {
    return view->lpVtbl->attached(view, reinterpret_cast<void*>(parent), type);
  }
  static vst3::tresult removed(vst3::IPlugView* view) { return view->lpVtbl->removed(view); }
  static vst3::ViewRect sizeOf(vst3::IPlugView* view) {
    vst3::ViewRect rect{-1, -1, -1, -1};
    EXPECT_EQ(view->lpVtbl->getSize(view, &rect), vst3::kResultOk);
    return rect;
  }
  static vst3::uint32 release(vst3::IPlugView* view) { return view->lpVtbl->release(view); }
  // The context the last editor was made with, as the editor uses it.
  static const editor::EditorContext& context() { return *journal.context; }

 private:
  size_t bridgesBefore = 0;
  size_t ticksBefore = 0;
};

}  // namespace orvane::bridge::viewtest
