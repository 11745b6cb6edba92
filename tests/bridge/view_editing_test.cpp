// What an editor tells the host about the instance: parameter edit gestures, the project's
// modified flag, and the controller state that a processor may keep for its editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/error_code.h"
#include "bridge/memory_stream.h"
#include "recording_handler.h"
#include "view_fixture.h"

namespace orvane::bridge::viewtest {
namespace {

using ::testing::ElementsAre;
using namespace vst3;

using testsupport::RecordingHandler;

RecordingHandler makeHandler(bool offersSecond = false, tresult dirtyResult = kResultOk) {
  return testsupport::MakeRecordingHandler(offersSecond, dirtyResult);
}

// Gives a test one component with an open view. Edits go in through the editor's parameters, and
// their effect is read back through the controller, as a host would see it.
class ViewEditingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    object = create("test.plain-editor");
    view = createView(object);
    ASSERT_NE(view, nullptr);
  }
  // The view and the component go before the base TearDown, which compares the number of live view
  // bridges with the count taken at the start.
  void TearDown() override {
    release(view);
    componentRelease(object);
    ViewTest::TearDown();
  }
  // A null handler unregisters the current one. Handlers live on the test's stack, so a test must
  // do this before its handler goes out of scope.
  void setHandler(RecordingHandler* handler) {
    IEditController* edit = controller(object);
    edit->lpVtbl->setComponentHandler(edit, handler ? &handler->face : nullptr);
  }
  double gain() {
    IEditController* edit = controller(object);
    return edit->lpVtbl->getParamNormalized(edit, 0);
  }
  const editor::EditorParameters& parameters() { return context().Parameters; }

  Component* object = nullptr;
  IPlugView* view = nullptr;
};

// An Error converts to true on failure, so EXPECT_FALSE means that the edit succeeded. Values
// outside 0 to 1 are clamped before they are stored and reported: 1.5 arrives at the host as 1,
// and -0.2 as 0.
TEST_F(ViewEditingTest, AnEditGestureSetsTheParameterAndReachesTheHost) {
  RecordingHandler handler = makeHandler();
  setHandler(&handler);
  EXPECT_FALSE(parameters().BeginEdit(0));
  EXPECT_FALSE(parameters().PerformEdit(0, 0.25));
  EXPECT_EQ(gain(), 0.25);
  EXPECT_FALSE(parameters().PerformEdit(0, 1.5));
  EXPECT_EQ(gain(), 1.0);
  EXPECT_FALSE(parameters().PerformEdit(0, -0.2));
  EXPECT_EQ(gain(), 0.0);
  EXPECT_FALSE(parameters().EndEdit(0));
  EXPECT_THAT(handler.calls,
              ElementsAre("begin 0", "perform 0 0.25", "perform 0 1", "perform 0 0", "end 0"));
  // One reference belongs to the test and one to the controller that keeps the handler.
  EXPECT_EQ(handler.refs, 2) << "each notification gives back the reference it took";
  setHandler(nullptr);
  EXPECT_EQ(handler.refs, 1);
}

// Non-finite values cannot be clamped sensibly and are refused, as are unknown parameter IDs and
// parameters that belong to no instance.
TEST_F(ViewEditingTest, RejectedEditsChangeNothingAndTellTheHostNothing) {
  RecordingHandler handler = makeHandler();
  setHandler(&handler);
  ASSERT_FALSE(parameters().PerformEdit(0, 0.5));
  // Forgets the accepted edit that set 0.5, so an empty list at the end proves that none of the
  // refused edits reached the host.
  handler.calls.clear();
  struct Case {
    const char* name;
    std::function<Error()> edit;
  };
  const Case cases[] = {
      {"NaN", [&] { return parameters().PerformEdit(0, std::nan("")); }},
      {"+infinity",
       [&] { return parameters().PerformEdit(0, std::numeric_limits<double>::infinity()); }},
      {"-infinity",
       [&] { return parameters().PerformEdit(0, -std::numeric_limits<double>::infinity()); }},
      {"begin of unknown id", [&] { return parameters().BeginEdit(7); }},
      {"perform of unknown id", [&] { return parameters().PerformEdit(7, 0.5); }},
      {"end of unknown id", [&] { return parameters().EndEdit(7); }},
      {"empty parameters", [] { return editor::EditorParameters().PerformEdit(0, 0.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = c.edit();
    EXPECT_TRUE(Is(err, InvalidArgument));
    EXPECT_EQ(err.Message(), "invalid argument");
    EXPECT_EQ(gain(), 0.5);
  }
  EXPECT_TRUE(handler.calls.empty());
  setHandler(nullptr);
}

TEST_F(ViewEditingTest, WithoutAHostHandlerEditsStillSetTheParameter) {
  EXPECT_FALSE(parameters().BeginEdit(0));
  EXPECT_FALSE(parameters().PerformEdit(0, 0.75));
  EXPECT_FALSE(parameters().EndEdit(0));
  EXPECT_EQ(gain(), 0.75);
}

// MarkDirty succeeds only if a handler is set, it answers for IComponentHandler2, and its setDirty
// returns success. The three failures look the same to the editor: NotImplemented.
TEST_F(ViewEditingTest, MarkDirtyNeedsTheExtendedHandlerAndItsSuccess) {
  EXPECT_EQ(context().MarkDirty().Message(), "not implemented") << "no handler";

  RecordingHandler plain = makeHandler(false);
  setHandler(&plain);
  EXPECT_TRUE(Is(context().MarkDirty(), NotImplemented)) << "no IComponentHandler2";

  RecordingHandler refusing = makeHandler(true, kResultFalse);
  // Replaces the plain handler without clearing it first; the reference counts at the end show
  // that a replaced handler gets its reference back.
  setHandler(&refusing);
  EXPECT_TRUE(Is(context().MarkDirty(), NotImplemented)) << "the host refused";
  EXPECT_THAT(refusing.calls, ElementsAre("setDirty 1"));

  RecordingHandler accepting = makeHandler(true, kResultOk);
  setHandler(&accepting);
  EXPECT_FALSE(context().MarkDirty());
  EXPECT_THAT(accepting.calls, ElementsAre("setDirty 1"));
  EXPECT_EQ(accepting.refs, 2) << "the IComponentHandler2 reference was given back";
  setHandler(nullptr);
  EXPECT_EQ(plain.refs, 1);
  EXPECT_EQ(refusing.refs, 1);
  EXPECT_EQ(accepting.refs, 1);
}

// An in-memory host stream holding `bytes`, positioned at its start.
IBStream* streamWith(const std::vector<uint8_t>& bytes) {
  MemoryStream* stream = memStreamNew(1);
  int32 written = 0;
  // The stream's write takes a pointer to mutable data, hence the copy of the const bytes.
  std::vector<uint8_t> copy = bytes;
  stream->face.lpVtbl->write(&stream->face, copy.data(), static_cast<int32>(copy.size()), &written);
  // Writing leaves the position behind the last byte, so without the rewind a reader would find
  // nothing.
  stream->face.lpVtbl->seek(&stream->face, 0, 0, nullptr);
  return &stream->face;
}
std::vector<uint8_t> contentsOf(IBStream* stream) {
  // Works only for streams made by streamWith, whose interface is the first member of
  // MemoryStream.
  auto* memory = reinterpret_cast<MemoryStream*>(stream);
  return std::vector<uint8_t>(memory->data, memory->data + memory->size);
}
void drop(IBStream* stream) { stream->lpVtbl->release(stream); }

// With a provider, the controller's setState and getState carry the editor's bytes unchanged,
// while the component's getState still writes its own record. A null stream or an error from the
// provider becomes kResultFalse.
TEST_F(ViewTest, AnEditorStateProviderOwnsTheControllerState) {
  Component* object = create("test.state-editor");
  IEditController* edit = controller(object);
  auto* face = reinterpret_cast<IComponent*>(object);
  // Contains a zero in the middle, so state that is handled as a C string would come back cut
  // short.
  const std::vector<uint8_t> bytes = {'e', 'd', 'i', 't', 'o', 'r', 0, 1, 2, 3};

  IBStream* input = streamWith(bytes);
  EXPECT_EQ(edit->lpVtbl->setState(edit, input), kResultOk);
  EXPECT_EQ(journal.loadedState, bytes);
  drop(input);

  script.savedState = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 'x'};
  IBStream* output = streamWith({});
  EXPECT_EQ(edit->lpVtbl->getState(edit, output), kResultOk);
  EXPECT_EQ(contentsOf(output), script.savedState);
  drop(output);

  IBStream* componentState = streamWith({});
  EXPECT_EQ(face->lpVtbl->getState(face, componentState), kResultOk);
  const std::vector<uint8_t> record = contentsOf(componentState);
  // Guards the iterator range below against a record of fewer than six bytes.
  ASSERT_GE(record.size(), 6u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 6), "ORVANE")
      << "the component keeps its own record";
  drop(componentState);

  EXPECT_EQ(edit->lpVtbl->setState(edit, nullptr), kResultFalse);
  EXPECT_EQ(edit->lpVtbl->getState(edit, nullptr), kResultFalse);
  script.loadError = NewError("bad editor state");
  input = streamWith(bytes);
  EXPECT_EQ(edit->lpVtbl->setState(edit, input), kResultFalse);
  drop(input);
  script.saveError = NewError("cannot save");
  output = streamWith({});
  EXPECT_EQ(edit->lpVtbl->getState(edit, output), kResultFalse);
  // A failed save must not leave a partial state in the host's stream.
  EXPECT_TRUE(contentsOf(output).empty());
  drop(output);
  // The observer in the fixture writes a call as its method name, a colon and the first integer
  // argument.
  EXPECT_THAT(journal.hostCalls, ::testing::Contains("IEditController.setState:0"));
  componentRelease(object);
}

// The component is untouched between the two reads, so both interfaces must produce identical
// bytes.
TEST_F(ViewTest, WithoutAnEditorStateProviderTheControllerStateIsTheComponentState) {
  Component* object = create("test.plain-editor");
  IEditController* edit = controller(object);
  auto* face = reinterpret_cast<IComponent*>(object);
  IBStream* fromComponent = streamWith({});
  IBStream* fromController = streamWith({});
  ASSERT_EQ(face->lpVtbl->getState(face, fromComponent), kResultOk);
  ASSERT_EQ(edit->lpVtbl->getState(edit, fromController), kResultOk);
  EXPECT_EQ(contentsOf(fromController), contentsOf(fromComponent));
  drop(fromComponent);
  drop(fromController);
  componentRelease(object);
}

}  // namespace
}  // namespace orvane::bridge::viewtest
