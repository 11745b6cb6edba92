/*
 * Presents one reference-counted object to the host through several C-style interface tables. A
 * table function recovers the Component from the face pointer it was called with, takes its handle
 * and forwards the call to a handle-based function that does the work. createComponent wires the
 * faces together and starts the count at one, and componentQueryInterface hands out further faces
 * on that same count. The last release, through whichever of these faces, gives up the handle and
 * then frees the object.
 */
#include "bridge/component.h"

#include <cstring>
#include <new>

#include "bridge/dispatch.h"
#include "bridge/instance.h"
#include "bridge/program.h"
#include "bridge/view.h"
#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

// Each face leads back to the whole object.
Component* fromFace(vst3::IComponent* self) { return reinterpret_cast<Component*>(self); }
// A secondary face sits inside the object at its own address, so a plain cast to Component would
// be wrong. Its struct stores a pointer back to the owner instead. Reading that pointer needs a
// non-null self, which the shared face_ functions check before coming here.
Component* fromFace(vst3::IAudioProcessor* self) {
  return reinterpret_cast<AudioProcessorInterface*>(self)->component;
}
Component* fromFace(vst3::IEditController* self) {
  return reinterpret_cast<EditControllerInterface*>(self)->component;
}
Component* fromFace(vst3::IMidiMapping* self) {
  return reinterpret_cast<MIDIMappingInterface*>(self)->component;
}

// Handle 0 stands for no object. A null IComponent pointer ends up here as well, since its
// fromFace is only a cast.
InstanceHandle handleOf(Component* object) { return object ? object->componentHandle : 0; }

// One template serves the faces in this file: the overload of fromFace chosen by the face type
// finds the owner, so a query through one face can return any other that the object offers.
template <class Face>
vst3::tresult face_queryInterface(Face* self, const char* iid, void** obj) {
  return componentQueryInterface(self ? fromFace(self) : nullptr, iid, obj);
}
template <class Face>
vst3::uint32 face_addRef(Face* self) {
  return componentAddRef(self ? fromFace(self) : nullptr);
}
// References taken through different faces share one count, so the host may add a reference on one
// face and release it on another.
template <class Face>
vst3::uint32 face_release(Face* self) {
  return componentRelease(self ? fromFace(self) : nullptr);
}

// IComponent

vst3::tresult component_initialize(vst3::IComponent* self, vst3::FUnknown* context) {
  return ComponentInitialize(handleOf(fromFace(self)), context);
}
vst3::tresult component_terminate(vst3::IComponent* self) {
  return ComponentTerminate(handleOf(fromFace(self)));
}
vst3::tresult component_getControllerClassId(vst3::IComponent*, char*) {
  // The component is its own controller: the host asks it for that face.
  return vst3::kNotImplemented;
}
vst3::tresult component_setIoMode(vst3::IComponent* self, vst3::IoMode mode) {
  return ComponentSetIoMode(handleOf(fromFace(self)), mode);
}
vst3::int32 component_getBusCount(vst3::IComponent* self, vst3::MediaType type,
                                  vst3::BusDirection direction) {
  return ComponentGetBusCount(handleOf(fromFace(self)), type, direction);
}
vst3::tresult component_getBusInfo(vst3::IComponent* self, vst3::MediaType type,
                                   vst3::BusDirection direction, vst3::int32 index,
                                   vst3::BusInfo* bus) {
  return ComponentGetBusInfo(handleOf(fromFace(self)), type, direction, index, bus);
}
// Reports no routing and leaves both records untouched.
vst3::tresult component_getRoutingInfo(vst3::IComponent*, vst3::RoutingInfo*, vst3::RoutingInfo*) {
  return vst3::kNotImplemented;
}
vst3::tresult component_activateBus(vst3::IComponent* self, vst3::MediaType type,
                                    vst3::BusDirection direction, vst3::int32 index,
                                    vst3::TBool state) {
  // TBool is an integer type, so any non-zero value from the host is turned into true here.
  return ComponentActivateBus(handleOf(fromFace(self)), type, direction, index, state != 0);
}
vst3::tresult component_setActive(vst3::IComponent* self, vst3::TBool state) {
  return ComponentSetActive(handleOf(fromFace(self)), state != 0);
}
vst3::tresult component_setState(vst3::IComponent* self, vst3::IBStream* stream) {
  return ComponentSetState(handleOf(fromFace(self)), stream);
}
vst3::tresult component_getState(vst3::IComponent* self, vst3::IBStream* stream) {
  return ComponentGetState(handleOf(fromFace(self)), stream);
}

// Entries are matched to the table's members by position, so their order must follow the struct.
// Swapping two with the same signature, such as component_setState and component_getState, would
// still compile and send the host to the wrong function.
constexpr vst3::IComponentVtbl kComponentVtbl = {
    face_queryInterface<vst3::IComponent>,
    face_addRef<vst3::IComponent>,
    face_release<vst3::IComponent>,
    component_initialize,
    component_terminate,
    component_getControllerClassId,
    component_setIoMode,
    component_getBusCount,
    component_getBusInfo,
    component_getRoutingInfo,
    component_activateBus,
    component_setActive,
    component_setState,
    component_getState,
};

// IAudioProcessor

vst3::tresult audio_setBusArrangements(vst3::IAudioProcessor* self,
                                       vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                       vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) {
  return AudioSetBusArrangements(handleOf(fromFace(self)), inputs, numIns, outputs, numOuts);
}
vst3::tresult audio_getBusArrangement(vst3::IAudioProcessor* self, vst3::BusDirection direction,
                                      vst3::int32 index, vst3::SpeakerArrangement* arrangement) {
  return AudioGetBusArrangement(handleOf(fromFace(self)), direction, index, arrangement);
}
vst3::tresult audio_canProcessSampleSize(vst3::IAudioProcessor* self, vst3::int32 size) {
  return AudioCanProcessSampleSize(handleOf(fromFace(self)), size);
}
// The result is a number of samples, not a status, so this call has no way to report an error to
// the host.
vst3::uint32 audio_getLatencySamples(vst3::IAudioProcessor* self) {
  return AudioGetLatencySamples(handleOf(fromFace(self)));
}
vst3::tresult audio_setupProcessing(vst3::IAudioProcessor* self, vst3::ProcessSetup* setup) {
  return AudioSetupProcessing(handleOf(fromFace(self)), setup);
}
vst3::tresult audio_setProcessing(vst3::IAudioProcessor* self, vst3::TBool state) {
  return AudioSetProcessing(handleOf(fromFace(self)), state != 0);
}
vst3::tresult audio_process(vst3::IAudioProcessor* self, vst3::ProcessData* data) {
  return AudioProcess(handleOf(fromFace(self)), data);
}
vst3::uint32 audio_getTailSamples(vst3::IAudioProcessor* self) {
  return AudioGetTailSamples(handleOf(fromFace(self)));
}

// The table is constant and shared by every object; what belongs to one object is found through
// the face that points here. The first three entries are instantiated for this face type so that
// self is read with the right layout.
constexpr vst3::IAudioProcessorVtbl kAudioProcessorVtbl = {
    face_queryInterface<vst3::IAudioProcessor>,
    face_addRef<vst3::IAudioProcessor>,
    face_release<vst3::IAudioProcessor>,
    audio_setBusArrangements,
    audio_getBusArrangement,
    audio_canProcessSampleSize,
    audio_getLatencySamples,
    audio_setupProcessing,
    audio_setProcessing,
    audio_process,
    audio_getTailSamples,
};

// IEditController

vst3::tresult controller_initialize(vst3::IEditController*, vst3::FUnknown*) {
  // The component's initialize does the work once for the whole object.
  return vst3::kResultOk;
}
// Leaves the object running: the shutdown work is reached through component_terminate alone, so
// ending the controller face does not end the component the host may still be using.
vst3::tresult controller_terminate(vst3::IEditController*) { return vst3::kResultOk; }
vst3::tresult controller_setComponentState(vst3::IEditController* self, vst3::IBStream* stream) {
  return EditControllerSetComponentState(handleOf(fromFace(self)), stream);
}
vst3::tresult controller_setState(vst3::IEditController* self, vst3::IBStream* stream) {
  return EditControllerSetState(handleOf(fromFace(self)), stream);
}
vst3::tresult controller_getState(vst3::IEditController* self, vst3::IBStream* stream) {
  return EditControllerGetState(handleOf(fromFace(self)), stream);
}
vst3::int32 controller_getParameterCount(vst3::IEditController* self) {
  return EditControllerGetParameterCount(handleOf(fromFace(self)));
}
// Takes a position in the parameter list, while the value functions below take a ParamID. The two
// are separate numberings and must not be mixed.
vst3::tresult controller_getParameterInfo(vst3::IEditController* self, vst3::int32 index,
                                          vst3::ParameterInfo* info) {
  return EditControllerGetParameterInfo(handleOf(fromFace(self)), index, info);
}
// No buffer length comes with the output. VST3 defines it as a String128, so the text and its
// terminator must fit in 128 UTF-16 units.
vst3::tresult controller_getParamStringByValue(vst3::IEditController* self, vst3::ParamID id,
                                               vst3::ParamValue value, vst3::char16* string) {
  return EditControllerGetParamStringByValue(handleOf(fromFace(self)), id, value, string);
}
vst3::tresult controller_getParamValueByString(vst3::IEditController* self, vst3::ParamID id,
                                               vst3::TChar* string, vst3::ParamValue* value) {
  return EditControllerGetParamValueByString(handleOf(fromFace(self)), id, string, value);
}
// Returns the converted value directly, with no status beside it. For a parameter that runs
// linearly from 0 to 200, say, normalized 0.25 would be plain 50.
vst3::ParamValue controller_normalizedParamToPlain(vst3::IEditController* self, vst3::ParamID id,
                                                   vst3::ParamValue value) {
  return EditControllerNormalizedParamToPlain(handleOf(fromFace(self)), id, value);
}
vst3::ParamValue controller_plainParamToNormalized(vst3::IEditController* self, vst3::ParamID id,
                                                   vst3::ParamValue value) {
  return EditControllerPlainParamToNormalized(handleOf(fromFace(self)), id, value);
}
vst3::ParamValue controller_getParamNormalized(vst3::IEditController* self, vst3::ParamID id) {
  return EditControllerGetParamNormalized(handleOf(fromFace(self)), id);
}
vst3::tresult controller_setParamNormalized(vst3::IEditController* self, vst3::ParamID id,
                                            vst3::ParamValue value) {
  return EditControllerSetParamNormalized(handleOf(fromFace(self)), id, value);
}
vst3::tresult controller_setComponentHandler(vst3::IEditController* self,
                                             vst3::IComponentHandler* handler) {
  return EditControllerSetComponentHandler(handleOf(fromFace(self)), handler);
}
// Returns null for a null self, a null name or any name other than the editor's. The null tests
// come first because strcmp and fromFace both read what they are given.
vst3::IPlugView* controller_createView(vst3::IEditController* self, vst3::FIDString name) {
  // The editor is the only view this module offers.
  if (self == nullptr || name == nullptr || std::strcmp(name, vst3::ViewType::kEditor) != 0) {
    return nullptr;
  }
  return createPlugView(self, handleOf(fromFace(self)));
}

// The getter and setter for the controller's state share a signature here too, as do the two
// conversions between normalized and plain values, so their order needs the same care.
constexpr vst3::IEditControllerVtbl kEditControllerVtbl = {
    face_queryInterface<vst3::IEditController>,
    face_addRef<vst3::IEditController>,
    face_release<vst3::IEditController>,
    controller_initialize,
    controller_terminate,
    controller_setComponentState,
    controller_setState,
    controller_getState,
    controller_getParameterCount,
    controller_getParameterInfo,
    controller_getParamStringByValue,
    controller_getParamValueByString,
    controller_normalizedParamToPlain,
    controller_plainParamToNormalized,
    controller_getParamNormalized,
    controller_setParamNormalized,
    controller_setComponentHandler,
    controller_createView,
};

// IMidiMapping

vst3::tresult midi_getMidiControllerAssignment(vst3::IMidiMapping* self, vst3::int32 busIndex,
                                               vst3::int16 channel, vst3::CtrlNumber controller,
                                               vst3::ParamID* id) {
  return GetMIDIControllerAssignment(handleOf(fromFace(self)), busIndex, channel, controller, id);
}

// This table is complete for every object, but componentQueryInterface hands out the face only
// where a controller mapping exists.
constexpr vst3::IMidiMappingVtbl kMidiMappingVtbl = {
    face_queryInterface<vst3::IMidiMapping>,
    face_addRef<vst3::IMidiMapping>,
    face_release<vst3::IMidiMapping>,
    midi_getMidiControllerAssignment,
};

}  // namespace

// Returns an object holding one reference, which belongs to the caller, or null when memory runs
// out. On null the handle has not been released here, because only componentRelease does that.
Component* createComponent(InstanceHandle handle) {
  // The nothrow form keeps an allocation failure from becoming an exception, and the braces give
  // members without an initialiser a zero value before the wiring below.
  auto* object = new (std::nothrow) Component{};
  if (object == nullptr) return nullptr;
  // The object's own address serves as its IComponent face, so this table pointer has to be the
  // first thing in the object.
  object->lpVtbl = &kComponentVtbl;
  // Each secondary face gets its table together with the pointer back to the object that fromFace
  // later follows.
  object->audioProcessor = {&kAudioProcessorVtbl, object};
  object->editController = {&kEditControllerVtbl, object};
  object->midiMapping = {&kMidiMappingVtbl, object};
  // The program face is set up by its own function, which receives the object as FUnknown. That
  // view works because the IComponent table begins with the three FUnknown functions.
  initProgramInfo(&object->programs, reinterpret_cast<vst3::FUnknown*>(object), handle);
  // Relaxed order is enough because no other thread can know the object yet.
  object->refCount.store(1, std::memory_order_relaxed);
  object->componentHandle = handle;
  return object;
}

vst3::tresult componentQueryInterface(Component* object, const char* iid, void** obj) {
  // Without a place for the result nothing can be written. In every later failure the result is
  // null, so the host never sees a stale pointer.
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (object == nullptr || iid == nullptr) return vst3::kInvalidArgument;
  void* face = nullptr;
  using vst3::IidEqual;
  // FUnknown yields the same address whichever face is asked, which lets a host compare two of
  // these pointers to tell whether they belong to one object.
  if (IidEqual(iid, vst3::kIID_FUnknown) || IidEqual(iid, vst3::kIID_IPluginBase) ||
      IidEqual(iid, vst3::kIID_IComponent)) {
    face = object;
  } else if (IidEqual(iid, vst3::kIID_IAudioProcessor)) {
    face = &object->audioProcessor;
  } else if (IidEqual(iid, vst3::kIID_IEditController)) {
    face = &object->editController;
  } else if (IidEqual(iid, vst3::kIID_IUnitInfo)) {
    // An optional face: without program lists it stays null, and the query ends in kNoInterface as
    // for an unknown identifier.
    if (FactoryProgramListCount(object->componentHandle) != 0) face = &object->programs;
  } else if (IidEqual(iid, vst3::kIID_IMidiMapping)) {
    if (HasMIDIControllerMapping(object->componentHandle) != 0) face = &object->midiMapping;
  }
  if (face == nullptr) return vst3::kNoInterface;
  // Counted only once a face has been found, so a failed query leaves nothing to release. Relaxed
  // order suffices because the caller already holds a reference that keeps the object alive.
  object->refCount.fetch_add(1, std::memory_order_relaxed);
  *obj = face;
  return vst3::kResultOk;
}

vst3::uint32 componentAddRef(Component* object) {
  if (object == nullptr) return 0;
  // fetch_add returns the count before the change, so one is added to report the new one: going
  // from 1 to 2 returns 2.
  return static_cast<vst3::uint32>(object->refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

vst3::uint32 componentRelease(Component* object) {
  if (object == nullptr) return 0;
  // acq_rel: the final release must see every other owner's work.
  const int32_t count = object->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    // The handle is read from the object, so it has to be released before the delete.
    ReleaseComponent(object->componentHandle);
    delete object;
  }
  // A negative count converted to unsigned would look huge, -1 becoming 4294967295, so it is
  // reported as 0.
  return static_cast<vst3::uint32>(count < 0 ? 0 : count);
}

}  // namespace orvane::bridge
