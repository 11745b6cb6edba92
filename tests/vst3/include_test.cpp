// The umbrella header compiles on its own, its records are plain C layouts, and a function table
// filled by hand dispatches like a host expects.
#include <gtest/gtest.h>

#include <type_traits>

#include "vst3/vst3.h"

namespace orvane::vst3 {
namespace {

template <typename... T>
constexpr bool kAllPlain = ((std::is_standard_layout_v<T> && std::is_trivial_v<T>)&&...);

static_assert(kAllPlain<PFactoryInfo, PClassInfo, PClassInfo2, PClassInfoW, BusInfo, RoutingInfo,
                        ParameterInfo, ProcessSetup, AudioBusBuffers, ProcessData, Chord, FrameRate,
                        ProcessContext, NoteOnEvent, NoteOffEvent, DataEvent, PolyPressureEvent,
                        NoteExpressionValueEvent, NoteExpressionTextEvent, ChordEvent, ScaleEvent,
                        LegacyMIDICCOutEvent, Event, ViewRect, UnitInfo, ProgramListInfo>);
static_assert(kAllPlain<FUnknown, IPluginFactory, IComponent, IAudioProcessor, IEditController,
                        IPlugView, IBStream, IRunLoop, IMessage, IConnectionPoint>);

// A minimal object with one face: its table pointer first, then its count.
struct Counted {
  IPluginFactory face;
  uint32 refCount;
};

tresult QueryInterface(IPluginFactory* self, const TUID iid, void** obj) {
  if (IidEqual(iid, kIID_FUnknown) || IidEqual(iid, kIID_IPluginFactory)) {
    self->lpVtbl->addRef(self);
    *obj = self;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}
uint32 AddRef(IPluginFactory* self) { return ++reinterpret_cast<Counted*>(self)->refCount; }
uint32 Release(IPluginFactory* self) { return --reinterpret_cast<Counted*>(self)->refCount; }
int32 CountClasses(IPluginFactory*) { return 1; }

constexpr IPluginFactoryVtbl kTable = {QueryInterface, AddRef,  Release, nullptr,
                                       CountClasses,   nullptr, nullptr};

TEST(IncludeTest, CallsThroughTheFunctionTable) {
  Counted object{{&kTable}, 1};
  IPluginFactory* factory = &object.face;
  void* obj = nullptr;

  // A host holding only an FUnknown pointer reaches the same slots.
  auto* unknown = reinterpret_cast<FUnknown*>(factory);
  ASSERT_EQ(unknown->lpVtbl->queryInterface(unknown, kIID_IPluginFactory.data(), &obj), kResultOk);
  EXPECT_EQ(obj, factory);
  EXPECT_EQ(object.refCount, 2u);
  EXPECT_EQ(factory->lpVtbl->countClasses(factory), 1);

  EXPECT_EQ(factory->lpVtbl->queryInterface(factory, kIID_IComponent.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->lpVtbl->release(factory), 1u);
}

}  // namespace
}  // namespace orvane::vst3
