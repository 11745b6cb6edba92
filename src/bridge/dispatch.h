// Dispatch: each host method of an instance becomes one operation on its
// runtime component, found by handle. Every operation runs under the fault
// guard, maps runtime errors to result codes and converts the host's C
// records to runtime records and back.
#pragma once

#include <cstdint>
#include <string_view>

#include "bridge/instance_table.h"
#include "vst3/audio_processor.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/plug_view.h"
#include "vst3/stream.h"

namespace orvane::component {
// A forward declaration is enough here because this header only passes the pointer along; code
// that calls into the component must include its full definition.
class Component;
}

namespace orvane::bridge {

// Sends one host call to the instance's processor when it observes them; `value` is Int[0].
void traceHostCall(InstanceHandle handle, std::string_view method, int64_t value = 0);

// The runtime component of a live instance, or null. Lock-free.
component::Component* getComponent(InstanceHandle handle);

// In the VST3 lifecycle this comes before the other component calls and ComponentTerminate ends
// it, so the two must stay paired.
vst3::tresult ComponentInitialize(InstanceHandle handle, vst3::FUnknown* context);
vst3::tresult ComponentTerminate(InstanceHandle handle);
vst3::tresult ComponentSetIoMode(InstanceHandle handle, vst3::int32 mode);
// The result is a bare count with no room for an error code, so a caller cannot tell a failure
// from a number of buses.
vst3::int32 ComponentGetBusCount(InstanceHandle handle, vst3::int32 type, vst3::int32 direction);
// `index` counts from zero within one pair of type and direction: with two audio inputs, 0 and 1
// are valid.
vst3::tresult ComponentGetBusInfo(InstanceHandle handle, vst3::int32 type, vst3::int32 direction,
                                  vst3::int32 index, vst3::BusInfo* bus);
vst3::tresult ComponentActivateBus(InstanceHandle handle, vst3::int32 type, vst3::int32 direction,
                                   vst3::int32 index, bool state);
// VST3 hosts activate before they start processing through AudioSetProcessing, and undo the two in
// reverse order.
vst3::tresult ComponentSetActive(InstanceHandle handle, bool state);
vst3::tresult ComponentSetState(InstanceHandle handle, vst3::IBStream* stream);
vst3::tresult ComponentGetState(InstanceHandle handle, vst3::IBStream* stream);

// Each array has its own length: a main input with a side chain and one output arrives as numIns 2
// and numOuts 1.
vst3::tresult AudioSetBusArrangements(InstanceHandle handle, vst3::SpeakerArrangement* inputs,
                                      vst3::int32 numIns, vst3::SpeakerArrangement* outputs,
                                      vst3::int32 numOuts);
vst3::tresult AudioGetBusArrangement(InstanceHandle handle, vst3::int32 direction,
                                     vst3::int32 index, vst3::SpeakerArrangement* arrangement);
vst3::tresult AudioCanProcessSampleSize(InstanceHandle handle, vst3::int32 size);
vst3::uint32 AudioGetLatencySamples(InstanceHandle handle);
// VST3 hosts send this while the component is inactive, so buffers sized from the setup can be
// allocated before the audio thread needs them.
vst3::tresult AudioSetupProcessing(InstanceHandle handle, const vst3::ProcessSetup* setup);
vst3::tresult AudioSetProcessing(InstanceHandle handle, bool state);
// Audio thread.
vst3::tresult AudioProcess(InstanceHandle handle, vst3::ProcessData* data);
vst3::uint32 AudioGetTailSamples(InstanceHandle handle);

// In VST3 this stream holds what ComponentGetState wrote, not the controller's own state, so its
// reader must follow changes to that format.
vst3::tresult EditControllerSetComponentState(InstanceHandle handle, vst3::IBStream* stream);
vst3::tresult EditControllerSetState(InstanceHandle handle, vst3::IBStream* stream);
vst3::tresult EditControllerGetState(InstanceHandle handle, vst3::IBStream* stream);
// Parameter indexes run from 0 to this count minus one and serve EditControllerGetParameterInfo;
// the other parameter operations take a ParamID, which need not equal the index.
vst3::int32 EditControllerGetParameterCount(InstanceHandle handle);
vst3::tresult EditControllerGetParameterInfo(InstanceHandle handle, vst3::int32 index,
                                             vst3::ParameterInfo* info);
// The signature carries no buffer length. VST3 fixes the buffer at 128 UTF-16 units, so at most
// 127 characters fit before the terminator.
vst3::tresult EditControllerGetParamStringByValue(InstanceHandle handle, vst3::ParamID id,
                                                  vst3::ParamValue value, vst3::char16* string);
vst3::tresult EditControllerGetParamValueByString(InstanceHandle handle, vst3::ParamID id,
                                                  const vst3::char16* string,
                                                  vst3::ParamValue* value);
// Normalized values run from 0 to 1: on a linear parameter from 0 to 200, 0.25 is 50 plain.
vst3::ParamValue EditControllerNormalizedParamToPlain(InstanceHandle handle, vst3::ParamID id,
                                                      vst3::ParamValue value);
vst3::ParamValue EditControllerPlainParamToNormalized(InstanceHandle handle, vst3::ParamID id,
                                                      vst3::ParamValue value);
vst3::ParamValue EditControllerGetParamNormalized(InstanceHandle handle, vst3::ParamID id);
vst3::tresult EditControllerSetParamNormalized(InstanceHandle handle, vst3::ParamID id,
                                               vst3::ParamValue value);
vst3::tresult EditControllerSetComponentHandler(InstanceHandle handle,
                                                vst3::IComponentHandler* handler);
// createView: see bridge/view.h and bridge/editor_view_bridge.h.

// Whether the instance's processor maps MIDI controllers (1) or not (0).
vst3::int32 HasMIDIControllerMapping(InstanceHandle handle);
// The mapping answer is the result code, and the parameter goes to `id`, so callers must check the
// code before reading it.
vst3::tresult GetMIDIControllerAssignment(InstanceHandle handle, vst3::int32 busIndex,
                                          vst3::int16 channel, vst3::CtrlNumber controller,
                                          vst3::ParamID* id);

}  // namespace orvane::bridge
