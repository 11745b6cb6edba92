// IMidiMapping: maps incoming MIDI controllers to parameters.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

struct IMidiMappingVtbl;
struct IMidiMapping {
  const IMidiMappingVtbl* lpVtbl;
};
struct IMidiMappingVtbl {
  tresult (*queryInterface)(IMidiMapping* self, const TUID iid, void** obj);
  uint32 (*addRef)(IMidiMapping* self);
  uint32 (*release)(IMidiMapping* self);
  // kResultTrue with *id set when the controller is mapped, kResultFalse otherwise.
  tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32 busIndex, int16 channel,
                                         CtrlNumber midiControllerNumber, ParamID* id);
};
static_assert(sizeof(IMidiMappingVtbl) == 4 * 8);
static_assert(offsetof(IMidiMappingVtbl, getMidiControllerAssignment) == 3 * 8);

}  // namespace orvane::vst3
