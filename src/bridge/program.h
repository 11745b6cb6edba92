// The unit information face of an instance: the host lists the factory
// programs by name through it.
#pragma once

#include "bridge/component.h"
#include "bridge/instance_table.h"
#include "vst3/units.h"

namespace orvane::programs {
class FactoryPrograms;
}

namespace orvane::bridge {

// Fills the unit face of a new host object.
void initProgramInfo(ProgramInfoInterface* face, vst3::FUnknown* owner, InstanceHandle handle);

// The instance's factory programs, or null (no instance, or none offered).
programs::FactoryPrograms* getFactoryPrograms(InstanceHandle handle);

// 1 when the instance has factory programs, else 0.
vst3::int32 FactoryProgramListCount(InstanceHandle handle);
vst3::tresult FactoryProgramListInfo(InstanceHandle handle, vst3::ProgramListInfo* info);
vst3::tresult FactoryProgramName(InstanceHandle handle, vst3::int32 listID, vst3::int32 index,
                                 vst3::char16* name);

}  // namespace orvane::bridge
