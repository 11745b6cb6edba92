/*
 * Presents an instance to the host as a single root unit whose program list is the instance's
 * factory programs. Host calls enter through kUnitInfoVtbl, and the list and name queries turn the
 * face into an instance handle and go on to the Factory functions. Those look the instance up
 * again on each call, so the face holds no program data. Identity and reference counting are left
 * to the owner, and initProgramInfo must fill the face before the host uses it.
 */
#include "bridge/program.h"

#include <cstring>

#include "bridge/dispatch.h"
#include "bridge/fault_guard.h"
#include "bridge/utf16.h"
#include "runtime/component/component_impl.h"
#include "runtime/programs/factory_programs.h"

namespace orvane::bridge {
namespace {

// Valid only while the interface pointer sits at the very start of ProgramInfoInterface, so that
// both share one address.
ProgramInfoInterface* fromFace(vst3::IUnitInfo* self) {
  return reinterpret_cast<ProgramInfoInterface*>(self);
}
InstanceHandle handleOf(vst3::IUnitInfo* self) { return self ? fromFace(self)->componentID : 0; }

// Asking the owner gives the host the same answer through this face as through the owner itself.
vst3::tresult unit_queryInterface(vst3::IUnitInfo* self, const char* iid, void** obj) {
  if (self == nullptr) return vst3::kInvalidArgument;
  vst3::FUnknown* owner = fromFace(self)->owner;
  return owner->lpVtbl->queryInterface(owner, iid, obj);
}
// The face has no count of its own: a reference taken here keeps the owner alive.
vst3::uint32 unit_addRef(vst3::IUnitInfo* self) {
  if (self == nullptr) return 0;
  vst3::FUnknown* owner = fromFace(self)->owner;
  return owner->lpVtbl->addRef(owner);
}
vst3::uint32 unit_release(vst3::IUnitInfo* self) {
  if (self == nullptr) return 0;
  vst3::FUnknown* owner = fromFace(self)->owner;
  return owner->lpVtbl->release(owner);
}

vst3::int32 unit_getUnitCount(vst3::IUnitInfo*) { return 1; }

vst3::tresult unit_getUnitInfo(vst3::IUnitInfo* self, vst3::int32 unitIndex, vst3::UnitInfo* info) {
  if (unitIndex != 0 || info == nullptr) return vst3::kInvalidArgument;
  vst3::ProgramListInfo list;
  // The list goes into a local first, so info stays untouched when the instance has no factory
  // programs.
  const vst3::tresult result = FactoryProgramListInfo(handleOf(self), &list);
  if (result != vst3::kResultOk) return result;
  std::memset(info, 0, sizeof *info);
  info->id = vst3::kRootUnitId;
  info->parentUnitId = vst3::kNoParentUnitId;
  // Copies the whole field, including the units after the terminator, which FactoryProgramListInfo
  // has zeroed.
  std::memcpy(info->name, list.name, sizeof info->name);
  // Ties the unit to its list: FactoryProgramName later refuses a list id other than this one.
  info->programListId = list.id;
  return vst3::kResultOk;
}

vst3::int32 unit_getProgramListCount(vst3::IUnitInfo* self) {
  return FactoryProgramListCount(handleOf(self));
}

vst3::tresult unit_getProgramListInfo(vst3::IUnitInfo* self, vst3::int32 listIndex,
                                      vst3::ProgramListInfo* info) {
  if (listIndex != 0 || info == nullptr) return vst3::kInvalidArgument;
  return FactoryProgramListInfo(handleOf(self), info);
}

vst3::tresult unit_getProgramName(vst3::IUnitInfo* self, vst3::ProgramListID listID,
                                  vst3::int32 index, vst3::char16* name) {
  if (name == nullptr) return vst3::kInvalidArgument;
  return FactoryProgramName(handleOf(self), listID, index, name);
}

vst3::tresult unit_getProgramInfo(vst3::IUnitInfo*, vst3::ProgramListID, vst3::int32, vst3::CString,
                                  vst3::char16*) {
  return vst3::kResultFalse;
}
vst3::tresult unit_hasProgramPitchNames(vst3::IUnitInfo*, vst3::ProgramListID, vst3::int32) {
  return vst3::kResultFalse;
}
vst3::tresult unit_getProgramPitchName(vst3::IUnitInfo*, vst3::ProgramListID, vst3::int32,
                                       vst3::int16, vst3::char16*) {
  return vst3::kResultFalse;
}
vst3::UnitID unit_getSelectedUnit(vst3::IUnitInfo*) { return vst3::kRootUnitId; }
// No selection is stored: the root is the only unit, so choosing it succeeds without effect and
// another id is refused.
vst3::tresult unit_selectUnit(vst3::IUnitInfo*, vst3::UnitID unit) {
  return unit == vst3::kRootUnitId ? vst3::kResultOk : vst3::kInvalidArgument;
}
vst3::tresult unit_getUnitByBus(vst3::IUnitInfo*, vst3::MediaType, vst3::BusDirection, vst3::int32,
                                vst3::int32, vst3::UnitID*) {
  return vst3::kResultFalse;
}
vst3::tresult unit_setUnitProgramData(vst3::IUnitInfo*, vst3::int32, vst3::int32, vst3::IBStream*) {
  return vst3::kNotImplemented;
}

// The host calls by slot position, so the entries must keep the order in which IUnitInfoVtbl
// declares its members.
constexpr vst3::IUnitInfoVtbl kUnitInfoVtbl = {
    unit_queryInterface,
    unit_addRef,
    unit_release,
    unit_getUnitCount,
    unit_getUnitInfo,
    unit_getProgramListCount,
    unit_getProgramListInfo,
    unit_getProgramName,
    unit_getProgramInfo,
    unit_hasProgramPitchNames,
    unit_getProgramPitchName,
    unit_getSelectedUnit,
    unit_selectUnit,
    unit_getUnitByBus,
    unit_setUnitProgramData,
};

}  // namespace

// Takes no reference on owner, so the owner has to outlive the face.
void initProgramInfo(ProgramInfoInterface* face, vst3::FUnknown* owner, InstanceHandle handle) {
  face->iface = &kUnitInfoVtbl;
  face->owner = owner;
  face->componentID = handle;
}

programs::FactoryPrograms* getFactoryPrograms(InstanceHandle handle) {
  // dynamic_cast passes null through, so a handle without a component ends in null and needs no
  // separate test.
  auto* impl = dynamic_cast<component::componentImpl*>(getComponent(handle));
  return impl ? dynamic_cast<programs::FactoryPrograms*>(impl->Programs()) : nullptr;
}

vst3::int32 FactoryProgramListCount(InstanceHandle handle) {
  return recoverPanic("FactoryProgramListCount", vst3::int32{0}, [&](vst3::int32& count) {
    count = getFactoryPrograms(handle) != nullptr ? 1 : 0;
  });
}

vst3::tresult FactoryProgramListInfo(InstanceHandle handle, vst3::ProgramListInfo* info) {
  return recoverPanicResult("FactoryProgramListInfo", [&] {
    programs::FactoryPrograms* programs = getFactoryPrograms(handle);
    if (programs == nullptr || info == nullptr) return vst3::kResultFalse;
    // putUTF16 leaves the units after its terminator alone, so the record is cleared first to keep
    // stray memory out of the name.
    std::memset(info, 0, sizeof *info);
    info->id = programs->List().ID;
    info->programCount = static_cast<vst3::int32>(programs->List().Names.size());
    putUTF16(info->name, programs->List().Name);
    return vst3::kResultOk;
  });
}

vst3::tresult FactoryProgramName(InstanceHandle handle, vst3::int32 listID, vst3::int32 index,
                                 vst3::char16* name) {
  return recoverPanicResult("FactoryProgramName", [&] {
    programs::FactoryPrograms* programs = getFactoryPrograms(handle);
    // The null test comes first because the later ones read the list. With 3 names, indexes 0 to 2
    // pass and 3 is refused.
    if (programs == nullptr || name == nullptr || listID != programs->List().ID || index < 0 ||
        static_cast<size_t>(index) >= programs->List().Names.size()) {
      return vst3::kResultFalse;
    }
    putUTF16(name, programs->List().Names[static_cast<size_t>(index)]);
    return vst3::kResultOk;
  });
}

}  // namespace orvane::bridge
