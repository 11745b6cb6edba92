/*
 * Translates the host's calls, which name an instance by handle, into calls on the runtime's
 * component. An entry point typically enters the fault guard, looks the handle up, converts the
 * arguments, calls the component and folds its Error into a tresult. Features that only some
 * processors have are found by dynamic_cast on the processor. State travels as whole byte buffers
 * between host streams and the runtime, and controller state falls back to the component's state
 * functions when the processor keeps no editor state. Nothing is cached between calls, so the
 * handle is resolved anew each time.
 */
#include "bridge/dispatch.h"

#include <cstring>
#include <vector>

#include "bridge/component_wrapper.h"
#include "bridge/fault_guard.h"
#include "bridge/process_data.h"
#include "bridge/stream_wrapper.h"
#include "bridge/utf16.h"
#include "runtime/bus/configuration.h"
#include "runtime/component/component_impl.h"
#include "runtime/editor/editor.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/state/reader.h"
#include "runtime/state/writer.h"
#include "vst3/units.h"

namespace orvane::bridge {
namespace {

componentWrapper* wrapperOf(InstanceHandle handle) { return findComponent(handle); }

// The runtime's own component of the instance, or null.
component::componentImpl* implOf(InstanceHandle handle) {
  // dynamic_cast of a null pointer yields null, so an unknown handle and a component of another
  // class end the same way, and callers need only one test.
  return dynamic_cast<component::componentImpl*>(getComponent(handle));
}

// The processor's own controller state, when it keeps one.
editor::EditorStateProvider* editorStateOf(InstanceHandle handle) {
  component::componentImpl* impl = implOf(handle);
  return impl ? dynamic_cast<editor::EditorStateProvider*>(&impl->GetProcessor()) : nullptr;
}

// An Error that tests true is a failure. Its details stop here: the host sees only kResultFalse.
vst3::tresult statusOf(const Error& err) { return err ? vst3::kResultFalse : vst3::kResultOk; }

}  // namespace

// Reports a host call to the processor if it implements HostCallObserver, and does nothing
// otherwise. `value` fills the first of the three integer slots. There is no fault guard in here;
// the callers in dispatch run it inside their own.
void traceHostCall(InstanceHandle handle, std::string_view method, int64_t value) {
  component::componentImpl* impl = implOf(handle);
  if (impl == nullptr) return;
  if (auto* observer = dynamic_cast<plugin::HostCallObserver*>(&impl->GetProcessor())) {
    observer->ObserveHostCall(plugin::HostCall{.Method = method, .Int = {value, 0, 0}, .Float = 0});
  }
}

// The pointer is borrowed from the wrapper, which owns the component through a unique_ptr. Use it
// within the current call and don't store it, because it dies with the wrapper.
component::Component* getComponent(InstanceHandle handle) {
  componentWrapper* wrapper = wrapperOf(handle);
  return wrapper ? wrapper->component.get() : nullptr;
}

vst3::tresult ComponentInitialize(InstanceHandle handle, vst3::FUnknown* context) {
  return recoverPanic("ComponentInitialize", vst3::kResultOk, [&](vst3::tresult& result) {
    component::Component* component = getComponent(handle);
    result = component ? statusOf(component->Initialize(context)) : vst3::kResultFalse;
  });
}

vst3::tresult ComponentTerminate(InstanceHandle handle) {
  return recoverPanicResult("ComponentTerminate", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->Terminate()) : vst3::kResultFalse;
  });
}

vst3::tresult ComponentSetIoMode(InstanceHandle handle, vst3::int32 mode) {
  return recoverPanicResult("ComponentSetIoMode", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->SetIOMode(mode)) : vst3::kResultFalse;
  });
}

vst3::int32 ComponentGetBusCount(InstanceHandle handle, vst3::int32 type, vst3::int32 direction) {
  return recoverPanic("ComponentGetBusCount", vst3::int32{0}, [&](vst3::int32& count) {
    // With no component the lambda leaves `count` alone, so the host gets the 0 handed to
    // recoverPanic, meaning no buses.
    if (component::Component* component = getComponent(handle)) {
      count = component->GetBusCount(type, direction);
    }
  });
}

vst3::tresult ComponentGetBusInfo(InstanceHandle handle, vst3::int32 type, vst3::int32 direction,
                                  vst3::int32 index, vst3::BusInfo* bus) {
  return recoverPanicResult("ComponentGetBusInfo", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr || bus == nullptr) return vst3::kResultFalse;
    auto [info, err] = component->GetBusInfo(type, direction, index);
    // Both the error and the record are tested before the first write, so on failure the host's
    // BusInfo keeps its former contents.
    if (err || !info) return vst3::kResultFalse;
    bus->mediaType = info->MediaType;
    bus->direction = info->Direction;
    bus->channelCount = info->ChannelCount;
    putUTF16(bus->name, info->Name);
    bus->busType = info->BusType;
    bus->flags = info->Flags;
    return vst3::kResultOk;
  });
}

vst3::tresult ComponentActivateBus(InstanceHandle handle, vst3::int32 type, vst3::int32 direction,
                                   vst3::int32 index, bool state) {
  return recoverPanicResult("ComponentActivateBus", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->ActivateBus(type, direction, index, state))
                     : vst3::kResultFalse;
  });
}

// The state is passed on as it comes. Whether a repeated or out-of-order activation is accepted is
// for the component to decide, since dispatch keeps no record of earlier calls.
vst3::tresult ComponentSetActive(InstanceHandle handle, bool state) {
  return recoverPanicResult("ComponentSetActive", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->SetActive(state)) : vst3::kResultFalse;
  });
}

vst3::tresult ComponentSetState(InstanceHandle handle, vst3::IBStream* stream) {
  return recoverPanicResult("ComponentSetState", [&] {
    componentWrapper* wrapper = wrapperOf(handle);
    if (wrapper == nullptr || stream == nullptr) return vst3::kResultFalse;
    // The whole stream is read before the component is touched, so a read error leaves the current
    // state as it was.
    auto [bytes, readErr] = StreamWrapper(stream).ReadAll();
    if (readErr) return vst3::kResultFalse;
    auto& impl = dynamic_cast<component::componentImpl&>(*wrapper->component);
    auto* latency = dynamic_cast<plugin::LatencyChangeProcessor*>(&impl.GetProcessor());
    // The latency has to be sampled before SetState overwrites it. The 0 for a processor without
    // LatencyChangeProcessor is a filler: the test after loading checks `latency` first and never
    // compares it.
    const uint32_t latencyBefore = latency ? impl.GetLatencySamples() : 0;
    if (impl.SetState(bytes)) return vst3::kResultFalse;
    // Sent after the new state is in place, so a host that asks for the latency from within the
    // notification gets the new figure. Going from 64 to 256 samples notifies; 64 to 64 doesn't,
    // and neither does a failed load.
    if (latency && impl.GetLatencySamples() != latencyBefore) wrapper->notifyLatencyChanged();
    return vst3::kResultOk;
  });
}

vst3::tresult ComponentGetState(InstanceHandle handle, vst3::IBStream* stream) {
  return recoverPanicResult("ComponentGetState", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr) return vst3::kResultFalse;
    // The state is made before the stream is looked at.
    auto [bytes, err] = component->GetState();
    if (err || stream == nullptr) return vst3::kResultFalse;
    // An empty state is a success with nothing written, and the stream isn't called at all.
    if (bytes.empty()) return vst3::kResultOk;
    return statusOf(StreamWrapper(stream).Write(bytes).error);
  });
}

vst3::tresult AudioSetBusArrangements(InstanceHandle handle, vst3::SpeakerArrangement* inputs,
                                      vst3::int32 numIns, vst3::SpeakerArrangement* outputs,
                                      vst3::int32 numOuts) {
  return recoverPanicResult("AudioSetBusArrangements", [&] {
    // A null array is fine as long as its count is 0. Negative counts must be refused before the
    // casts to size_t below, where -1 would turn into the largest size_t and the span would run
    // far past the array.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr)) {
      return vst3::kResultFalse;
    }
    component::Component* component = getComponent(handle);
    if (component == nullptr) return vst3::kResultFalse;
    // The spans view the host's arrays directly, without a copy, so they hold only for this call.
    // A count of 0 gives an empty span over null, whatever pointer the host passed.
    const std::span<const bus::SpeakerArrangement> in(numIns > 0 ? inputs : nullptr,
                                                      static_cast<size_t>(numIns));
    const std::span<const bus::SpeakerArrangement> out(numOuts > 0 ? outputs : nullptr,
                                                       static_cast<size_t>(numOuts));
    return statusOf(component->SetBusArrangements(in, out));
  });
}

vst3::tresult AudioGetBusArrangement(InstanceHandle handle, vst3::int32 direction,
                                     vst3::int32 index, vst3::SpeakerArrangement* arrangement) {
  return recoverPanicResult("AudioGetBusArrangement", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr || arrangement == nullptr) return vst3::kResultFalse;
    auto [value, err] = component->GetBusArrangement(direction, index);
    // `arrangement` is written only after success; on an error the host's value stays untouched.
    if (err) return vst3::kResultFalse;
    *arrangement = value;
    return vst3::kResultOk;
  });
}

vst3::tresult AudioCanProcessSampleSize(InstanceHandle handle, vst3::int32 size) {
  return recoverPanicResult("AudioCanProcessSampleSize", [&] {
    component::Component* component = getComponent(handle);
    // The sense is inverted here: CanProcessSampleSize returns something that tests true when the
    // size is refused, so an empty result is the yes that becomes kResultTrue.
    if (component == nullptr || component->CanProcessSampleSize(size)) return vst3::kResultFalse;
    return vst3::kResultTrue;
  });
}

vst3::uint32 AudioGetLatencySamples(InstanceHandle handle) {
  return recoverPanic("AudioGetLatencySamples", vst3::uint32{0}, [&](vst3::uint32& latency) {
    // The component is asked on every call rather than a stored figure being returned, so a
    // latency changed by a state load shows up at the next query.
    if (component::Component* component = getComponent(handle)) {
      latency = component->GetLatencySamples();
    }
  });
}

vst3::tresult AudioSetupProcessing(InstanceHandle handle, const vst3::ProcessSetup* setup) {
  return recoverPanicResult("AudioSetupProcessing", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr) return vst3::kResultFalse;
    // A null setup is handed on as null instead of being refused here, which leaves the verdict to
    // the component, as AudioProcess does with null data.
    if (setup == nullptr) return statusOf(component->SetupProcessing(nullptr));
    // Copies the four fields into the runtime's own struct. The record lives on this stack frame,
    // so the component must copy what it wants to keep beyond SetupProcessing.
    const component::ProcessSetup record{.ProcessMode = setup->processMode,
                                         .SymbolicSampleSize = setup->symbolicSampleSize,
                                         .MaxSamplesPerBlock = setup->maxSamplesPerBlock,
                                         .SampleRate = setup->sampleRate};
    return statusOf(component->SetupProcessing(&record));
  });
}

vst3::tresult AudioSetProcessing(InstanceHandle handle, bool state) {
  return recoverPanicResult("AudioSetProcessing", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->SetProcessing(state)) : vst3::kResultFalse;
  });
}

vst3::tresult AudioProcess(InstanceHandle handle, vst3::ProcessData* data) {
  return recoverPanic("AudioProcess", vst3::kResultOk, [&](vst3::tresult& result) {
    component::Component* component = getComponent(handle);
    // A missing instance is tested first, so it fails even when `data` is null; only an existing
    // component gets to judge a null block.
    if (component == nullptr) {
      result = vst3::kResultFalse;
      return;
    }
    if (data == nullptr) {
      result = statusOf(component->Process(nullptr));
      return;
    }
    processDataBlock block(*data);  // the runtime's view of the host's data, for this call only
    result = statusOf(component->Process(&block));
  });
}

vst3::uint32 AudioGetTailSamples(InstanceHandle handle) {
  return recoverPanic("AudioGetTailSamples", vst3::uint32{0}, [&](vst3::uint32& tail) {
    if (component::Component* component = getComponent(handle)) tail = component->GetTailSamples();
  });
}

// Loads through the same path as the component's own state, latency notification included. A host
// that hands the same state to both component and controller therefore loads it twice. The trace
// comes first, so the observer also sees calls that fail later, for example on a null stream.
vst3::tresult EditControllerSetComponentState(InstanceHandle handle, vst3::IBStream* stream) {
  return recoverPanicResult("EditControllerSetComponentState", [&] {
    if (getComponent(handle) != nullptr) {
      traceHostCall(handle, "IEditController.setComponentState");
    }
    return ComponentSetState(handle, stream);
  });
}

vst3::tresult EditControllerSetState(InstanceHandle handle, vst3::IBStream* stream) {
  return recoverPanicResult("EditControllerSetState", [&] {
    if (getComponent(handle) != nullptr) traceHostCall(handle, "IEditController.setState");
    editor::EditorStateProvider* provider = editorStateOf(handle);
    // Without an editor state of its own, the controller state is the component state.
    if (provider == nullptr) return ComponentSetState(handle, stream);
    if (stream == nullptr) return vst3::kResultFalse;
    // Reached only when the processor keeps its own editor state. As with component state, the
    // bytes are complete before the provider sees them, and they outlive the reader, which is used
    // only within this scope.
    auto [bytes, readErr] = StreamWrapper(stream).ReadAll();
    if (readErr) return vst3::kResultFalse;
    state::ByteReader reader(bytes);
    return statusOf(provider->LoadEditorState(reader));
  });
}

vst3::tresult EditControllerGetState(InstanceHandle handle, vst3::IBStream* stream) {
  return recoverPanicResult("EditControllerGetState", [&] {
    if (getComponent(handle) != nullptr) traceHostCall(handle, "IEditController.getState");
    editor::EditorStateProvider* provider = editorStateOf(handle);
    if (provider == nullptr) return ComponentGetState(handle, stream);
    // As for the component, the state is made before the stream is looked at.
    state::BufferWriter buffer;
    // The order of the operands matters: SaveEditorState runs even for a null stream, and the
    // stream is tested only once saving has succeeded.
    if (provider->SaveEditorState(buffer) || stream == nullptr) return vst3::kResultFalse;
    // As for the component, an empty editor state succeeds without a write.
    if (buffer.Size() == 0) return vst3::kResultOk;
    return statusOf(StreamWrapper(stream).Write(buffer.Bytes()).error);
  });
}

vst3::int32 EditControllerGetParameterCount(InstanceHandle handle) {
  return recoverPanic("EditControllerGetParameterCount", vst3::int32{0}, [&](vst3::int32& count) {
    if (component::Component* component = getComponent(handle)) {
      count = component->GetParameterCount();
    }
  });
}

vst3::tresult EditControllerGetParameterInfo(InstanceHandle handle, vst3::int32 index,
                                             vst3::ParameterInfo* info) {
  return recoverPanicResult("EditControllerGetParameterInfo", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr || info == nullptr) return vst3::kResultFalse;
    auto [record, err] = component->GetParameterInfo(index);
    // From here on nothing can be refused, so the host's struct is filled only for a parameter
    // that was found; a bad index leaves it as it was.
    if (err || !record) return vst3::kResultFalse;
    info->id = record->ID;
    putUTF16(info->title, record->Title);
    putUTF16(info->shortTitle, record->ShortTitle);
    putUTF16(info->units, record->Units);
    info->stepCount = record->StepCount;
    info->defaultNormalizedValue = record->DefaultValue;
    info->unitId = record->UnitID;
    info->flags = record->Flags;
    return vst3::kResultOk;
  });
}

vst3::tresult EditControllerGetParamStringByValue(InstanceHandle handle, vst3::ParamID id,
                                                  vst3::ParamValue value, vst3::char16* string) {
  return recoverPanicResult("EditControllerGetParamStringByValue", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr) return vst3::kResultFalse;
    auto [text, err] = component->GetParamStringByValue(id, value);
    if (err) return vst3::kResultFalse;
    // Without a buffer the call still succeeds, and then tells the host only that the value can be
    // shown as text. When given, the buffer must have the room of a VST3 String128, 128 UTF-16
    // units, because its length can't be seen from the pointer.
    if (string != nullptr) putUTF16(string, text);
    return vst3::kResultOk;
  });
}

vst3::tresult EditControllerGetParamValueByString(InstanceHandle handle, vst3::ParamID id,
                                                  const vst3::char16* string,
                                                  vst3::ParamValue* value) {
  return recoverPanicResult("EditControllerGetParamValueByString", [&] {
    component::Component* component = getComponent(handle);
    if (component == nullptr || value == nullptr) return vst3::kResultFalse;
    auto [normalized, err] = component->GetParamValueByString(id, takeUTF16(string));
    // A text that can't be parsed leaves `*value` unchanged, so the host must look at the result
    // before using it.
    if (err) return vst3::kResultFalse;
    *value = normalized;
    return vst3::kResultOk;
  });
}

vst3::ParamValue EditControllerNormalizedParamToPlain(InstanceHandle handle, vst3::ParamID id,
                                                      vst3::ParamValue value) {
  return recoverPanic("EditControllerNormalizedParamToPlain", 0.0, [&](double& plain) {
    component::Component* component = getComponent(handle);
    // With no component the value comes back unconverted: 0.25 in, 0.25 out. The return type has
    // no room for an error, so the host can't tell this from a real conversion. The reverse
    // conversion behaves the same way.
    plain = component ? component->NormalizedParamToPlain(id, value) : value;
  });
}

vst3::ParamValue EditControllerPlainParamToNormalized(InstanceHandle handle, vst3::ParamID id,
                                                      vst3::ParamValue value) {
  return recoverPanic("EditControllerPlainParamToNormalized", 0.0, [&](double& normalized) {
    component::Component* component = getComponent(handle);
    normalized = component ? component->PlainParamToNormalized(id, value) : value;
  });
}

vst3::ParamValue EditControllerGetParamNormalized(InstanceHandle handle, vst3::ParamID id) {
  return recoverPanic("EditControllerGetParamNormalized", 0.0, [&](double& value) {
    // Here there is no input to echo, so a missing component reads as 0.0, unlike the two
    // conversions above.
    if (component::Component* component = getComponent(handle)) {
      value = component->GetParamNormalized(id);
    }
  });
}

vst3::tresult EditControllerSetParamNormalized(InstanceHandle handle, vst3::ParamID id,
                                               vst3::ParamValue value) {
  return recoverPanicResult("EditControllerSetParamNormalized", [&] {
    component::Component* component = getComponent(handle);
    return component ? statusOf(component->SetParamNormalized(id, value)) : vst3::kResultFalse;
  });
}

// Works on the wrapper rather than the component, because the wrapper stores the handler and sends
// the notifications. Null is a valid argument: it is traced as 0, a real handler as 1, and makes
// the wrapper drop the one it holds.
vst3::tresult EditControllerSetComponentHandler(InstanceHandle handle,
                                                vst3::IComponentHandler* handler) {
  return recoverPanicResult("EditControllerSetComponentHandler", [&] {
    componentWrapper* wrapper = wrapperOf(handle);
    if (wrapper == nullptr) return vst3::kResultFalse;
    traceHostCall(handle, "IEditController.setComponentHandler", handler != nullptr ? 1 : 0);
    wrapper->setComponentHandler(handler);
    return vst3::kResultOk;
  });
}

// Answers from the processor's type alone. A 1 means that it implements MIDIControllerMapper, not
// that some controller is mapped; GetMIDIControllerAssignment can still refuse each query.
vst3::int32 HasMIDIControllerMapping(InstanceHandle handle) {
  return recoverPanic("HasMIDIControllerMapping", vst3::int32{0}, [&](vst3::int32& has) {
    component::componentImpl* impl = implOf(handle);
    has = impl && dynamic_cast<plugin::MIDIControllerMapper*>(&impl->GetProcessor()) ? 1 : 0;
  });
}

vst3::tresult GetMIDIControllerAssignment(InstanceHandle handle, vst3::int32 busIndex,
                                          vst3::int16 channel, vst3::CtrlNumber controller,
                                          vst3::ParamID* id) {
  // Only this case gives kInvalidArgument; the refusals further down give kResultFalse, which
  // tells the host that there is no mapping.
  if (id == nullptr) return vst3::kInvalidArgument;
  return recoverPanicResult("GetMIDIControllerAssignment", [&] {
    component::componentImpl* impl = implOf(handle);
    if (impl == nullptr) return vst3::kResultFalse;
    plugin::Processor& processor = impl->GetProcessor();
    auto* mapper = dynamic_cast<plugin::MIDIControllerMapper*>(&processor);
    if (mapper == nullptr) return vst3::kResultFalse;
    const std::shared_ptr<bus::Configuration> buses = processor.GetBuses();
    // Valid indices run from 0 to the number of event input buses less one: with a single such bus
    // only 0 passes, and with none every index is refused. The local shared_ptr keeps the
    // configuration alive during the check.
    if (!buses || busIndex < 0 || busIndex >= buses->GetBusCount(bus::kEvent, bus::kInput)) {
      return vst3::kResultFalse;
    }
    // Channels 0-15; controllers 0-127 plus aftertouch (128) and pitch bend (129).
    if (static_cast<uint16_t>(channel) >= 16 || static_cast<uint16_t>(controller) >= 130) {
      // The casts to unsigned fold the test for negative values into the upper bound: channel -1
      // becomes 65535 and is refused by the same comparison as 16.
      return vst3::kResultFalse;
    }
    const plugin::MIDIControllerTarget target =
        mapper->MIDIControllerAssignment(busIndex, channel, controller);
    const std::shared_ptr<param::Registry> registry = processor.GetParameters();
    // The mapper's answer isn't passed on unchecked. An id that is the VST3 marker for no
    // parameter, or that the registry doesn't know, counts as unmapped, so the host receives only
    // ids of registered parameters and `*id` is written only on success.
    if (!target.found || !registry || target.id == vst3::kNoParamId ||
        registry->Get(target.id) == nullptr) {
      return vst3::kResultFalse;
    }
    *id = target.id;
    return vst3::kResultOk;
  });
}

}  // namespace orvane::bridge
