/*
 * Supplies the plug-in classes and the fixture behind the view tests. A test sets `script` to
 * decide how the editors and processors answer, and reads `journal` to see what was called on
 * them. Both are globals, because the bridge creates the processors and editors itself and a test
 * has no other way to reach them. SetUp resets both and notes the live bridge and timer counts,
 * which TearDown compares again.
 */
#include "view_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "base/format.h"
#include "bridge/instance.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/base_processor.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/plugin/class_registry.h"
#include "test_plugin.h"

namespace orvane::bridge::viewtest {

EditorScript script;
ViewJournal journal;

namespace {

std::string text(editor::EditorSize size) {
  return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

class RecordingEditor : public editor::EditorView {
 public:
  // Counted in the journal because the editor is owned elsewhere, and a test cannot watch its
  // lifetime directly.
  ~RecordingEditor() override { ++journal.editorsDestroyed; }
  Error Attach(editor::EditorPlatform platform, uintptr_t parent) override {
    // The call is recorded first, so it shows up even if the hook or the exception cuts Attach
    // short. The hook runs before the throw, and both come before the scripted result.
    journal.editorCalls.push_back("Attach " + std::string(platform) + " " + std::to_string(parent));
    if (script.duringAttach) script.duringAttach();
    if (script.faultInAttach) throw std::runtime_error("attach exploded");
    return script.attachError;
  }
  editor::EditorSize InitialSize() override {
    journal.editorCalls.push_back("InitialSize");
    return script.initial;
  }
  void Remove() override {
    journal.editorCalls.push_back("Remove");
    // Throws after recording, which lets a test see how the bridge copes with an editor that fails
    // while it is being removed.
    if (script.faultInRemove) throw std::runtime_error("remove exploded");
  }
  Error Resize(editor::EditorSize size) override {
    journal.editorCalls.push_back("Resize " + text(size));
    return script.resizeError;
  }
  bool SupportsPlatform(editor::EditorPlatform platform) override {
    return platform == editor::kPlatformX11EmbedWindowID;
  }
};

// Adds the optional editor interfaces on top of the recording base. The plain editor lacks them,
// so the two classes together cover editors with and without these features.
class InteractiveEditor final : public RecordingEditor,
                                public editor::EditorInput,
                                public editor::ResizableEditor,
                                public editor::ScalableEditor {
 public:
  void OnFocus(bool focused) override {
    journal.editorCalls.push_back("Focus " + std::to_string(focused));
  }
  bool OnKey(editor::EditorKey key, bool down) override {
    journal.editorCalls.push_back("Key " + std::to_string(key.Character) + " " +
                                  std::to_string(key.Code) + " " + std::to_string(key.Modifiers) +
                                  (down ? " down" : " up"));
    return script.handleInput;
  }
  bool OnWheel(float distance) override {
    journal.editorCalls.push_back("Wheel " + base::FormatFloat(distance));
    return script.handleInput;
  }
  editor::EditorSize ConstrainSize(editor::EditorSize size) override {
    journal.editorCalls.push_back("Constrain " + text(size));
    // Without a scripted rule the size passes through unchanged.
    return script.constrain ? script.constrain(size) : size;
  }
  Error SetScaleFactor(float factor) override {
    journal.editorCalls.push_back("Scale " + base::FormatFloat(factor));
    return script.scaleError;
  }
};

// Has parameter 0 "Gain" (0 to 10) and observes host calls.
class WatchedProcessor : public plugin::BaseProcessor,
                         public plugin::HostCallObserver,
                         public plugin::TerminatingProcessor {
 public:
  WatchedProcessor() {
    // Add reports failure through its Error. A constructor cannot return one, and tests on a
    // processor without its parameter would mislead, so the run stops.
    if (GetParameters()->Add(param::New(0, "Gain").Range(0, 10).Build())) std::abort();
  }
  ~WatchedProcessor() override { ++journal.processorsDestroyed; }
  void ProcessAudio(process::Context&) override {}
  void ObserveHostCall(const plugin::HostCall& call) override {
    journal.hostCalls.push_back(std::string(call.Method) + ":" + std::to_string(call.Int[0]));
  }
  Error Terminate() override {
    ++journal.terminates;
    return {};
  }
};

// The editor type is a template argument, so one processor serves both the plain and the
// interactive editor.
template <class Editor>
class EditorProcessor : public WatchedProcessor, public editor::EditorProvider {
 public:
  std::unique_ptr<editor::EditorView> CreateEditor(editor::EditorContext context) override {
    // The context is kept even if no editor is returned, so a test can use it in that case too.
    journal.context = context;
    if (script.noEditor) return nullptr;
    return std::make_unique<Editor>();
  }
};

class StateProcessor final : public EditorProcessor<RecordingEditor>,
                             public editor::EditorStateProvider {
 public:
  Error LoadEditorState(state::Reader& input) override {
    journal.loadedState.clear();
    uint8_t chunk[3];  // small reads: the reader must hand over everything
    for (;;) {
      auto [count, err] = input.Read(chunk);
      // The bytes are stored before the error is looked at, so data that comes together with an
      // error or end mark is kept. For 10 bytes, reads of at most 3 need at least four rounds.
      journal.loadedState.insert(journal.loadedState.end(), chunk, chunk + count);
      if (err || count == 0) break;
    }
    return script.loadError;
  }
  Error SaveEditorState(state::Writer& output) override {
    // Checked before the write, so a scripted failure leaves the output empty.
    if (script.saveError) return script.saveError;
    return output.Write(script.savedState);
  }
};

using testsupport::TestPlugin;

}  // namespace

void registerTestClasses() {
  // The static makes registration run once per process, however many tests call this function.
  // RegisterClasses returns an Error, so the negation turns success into true.
  static const bool registered = [] {
    const std::vector<std::shared_ptr<const plugin::Plugin>> classes = {
        std::make_shared<TestPlugin<EditorProcessor<RecordingEditor>>>("test.plain-editor"),
        std::make_shared<TestPlugin<EditorProcessor<InteractiveEditor>>>("test.interactive-editor"),
        std::make_shared<TestPlugin<WatchedProcessor>>("test.no-editor"),
        std::make_shared<TestPlugin<StateProcessor>>("test.state-editor"),
    };
    return !plugin::RegisterClasses(classes);
  }();
  ASSERT_TRUE(registered);
}

void ViewTest::SetUp() {
  // Reset before a test creates anything, so destructor counts and calls from an earlier test do
  // not leak into this one.
  script = EditorScript{};
  journal = ViewJournal{};
  bridgesBefore = liveViewBridges();
  ticksBefore = liveTimerTicks();
}

void ViewTest::TearDown() {
  // Drops the journal's copy of the editor context before the live counts are compared, so the
  // fixture itself holds on to nothing from the test.
  journal.context.reset();
  EXPECT_EQ(liveViewBridges(), bridgesBefore) << "a view bridge outlived its test";
  EXPECT_EQ(liveTimerTicks(), ticksBefore) << "a timer tick outlived its test";
}

// Goes through the same factory call as a host, with the class ID derived from the string. The
// caller owns the result and returns it with componentRelease.
Component* ViewTest::create(const char* id) {
  const plugin::ClassUID uid = plugin::generateDeterministicUID(id);
  void* obj = nullptr;
  if (createInstance(reinterpret_cast<const char*>(uid.data()), vst3::kIID_IComponent.data(),
                     &obj) != vst3::kResultOk) {
    // ASSERT macros need a function that returns void, so the failure is recorded here and null is
    // returned.
    ADD_FAILURE() << "no instance of " << id;
    return nullptr;
  }
  return static_cast<Component*>(obj);
}

}  // namespace orvane::bridge::viewtest
