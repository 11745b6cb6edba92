// The host object of one plug-in instance: a single allocation that is at
// once the component, the audio processor and the edit controller, and, when
// the instance supports them, the MIDI mapping and the unit information. Each
// face is the address the host receives for that interface; all faces share
// one reference count.
#pragma once

#include <atomic>
#include <cstdint>

#include "bridge/instance_table.h"
#include "vst3/audio_processor.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/midi.h"
#include "vst3/units.h"

namespace orvane::bridge {

struct Component;

struct AudioProcessorInterface {
  const vst3::IAudioProcessorVtbl* lpVtbl;
  Component* component;
};

struct EditControllerInterface {
  const vst3::IEditControllerVtbl* lpVtbl;
  Component* component;
};

struct MIDIMappingInterface {
  const vst3::IMidiMappingVtbl* iface;
  Component* component;
};

struct ProgramInfoInterface {
  const vst3::IUnitInfoVtbl* iface;
  vst3::FUnknown* owner;  // the whole object, for the three FUnknown methods
  InstanceHandle componentID;
};

struct Component {
  const vst3::IComponentVtbl* lpVtbl;  // also serves FUnknown and IPluginBase
  AudioProcessorInterface audioProcessor;
  EditControllerInterface editController;
  MIDIMappingInterface midiMapping;
  ProgramInfoInterface programs;
  // One count for all faces; changed by any host thread. The final release
  // ends the instance.
  std::atomic<int32_t> refCount;
  InstanceHandle componentHandle;
};

// A new host object for `handle` with a count of 1, or null when memory runs out.
Component* createComponent(InstanceHandle handle);

// The FUnknown methods shared by every face.
vst3::tresult componentQueryInterface(Component* object, const char* iid, void** obj);
vst3::uint32 componentAddRef(Component* object);
vst3::uint32 componentRelease(Component* object);

}  // namespace orvane::bridge
