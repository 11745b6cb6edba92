// IUnitInfo: the plug-in's unit tree and program lists as the host sees them.
#pragma once

#include <cstddef>

#include "vst3/stream.h"
#include "vst3/types.h"

namespace orvane::vst3 {

inline constexpr UnitID kRootUnitId = 0;
// Marks the top of the tree: the root unit has this as its parentUnitId.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;
// Lies above kMaxParamId, so it cannot collide with a valid parameter ID.
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;
inline constexpr ParamID kMinParamId = 0;
// Valid IDs leave the top bit clear, so they also fit a non-negative int32.
inline constexpr ParamID kMaxParamId = 0x7FFFFFFF;

// Units are listed flat, and the tree is rebuilt by following parentUnitId to the id of another
// entry.
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};
// 4 + 4 + 256 + 4 = 268 bytes with no padding. The host reads and writes this layout directly, so
// fields cannot be reordered or widened.
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, id) == 0 && offsetof(UnitInfo, parentUnitId) == 4 &&
              offsetof(UnitInfo, name) == 8 && offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
// The name can start at byte 4 because UTF-16 units need only 2-byte alignment; programCount then
// follows at 4 + 256 = 260.
static_assert(offsetof(ProgramListInfo, id) == 0 && offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);

struct IUnitInfoVtbl;
struct IUnitInfo {
  const IUnitInfoVtbl* lpVtbl;
};
struct IUnitInfoVtbl {
  tresult (*queryInterface)(IUnitInfo* self, const TUID iid, void** obj);
  uint32 (*addRef)(IUnitInfo* self);
  uint32 (*release)(IUnitInfo* self);
  int32 (*getUnitCount)(IUnitInfo* self);
  // unitIndex is a position from 0 to getUnitCount() - 1, not a UnitID; the ID comes back in
  // info->id.
  tresult (*getUnitInfo)(IUnitInfo* self, int32 unitIndex, UnitInfo* info);
  int32 (*getProgramListCount)(IUnitInfo* self);
  tresult (*getProgramListInfo)(IUnitInfo* self, int32 listIndex, ProgramListInfo* info);
  // Here the list is named by its ID, as reported in ProgramListInfo::id, while the program is
  // still chosen by index. Both are int32, so the compiler will not notice if they are swapped.
  tresult (*getProgramName)(IUnitInfo* self, ProgramListID listId, int32 programIndex,
                            String128 name);
  // One program attribute at a time, keyed by an 8-bit attribute ID.
  tresult (*getProgramInfo)(IUnitInfo* self, ProgramListID listId, int32 programIndex,
                            CString attributeId, String128 attributeValue);
  tresult (*hasProgramPitchNames)(IUnitInfo* self, ProgramListID listId, int32 programIndex);
  tresult (*getProgramPitchName)(IUnitInfo* self, ProgramListID listId, int32 programIndex,
                                 int16 midiPitch, String128 name);
  UnitID (*getSelectedUnit)(IUnitInfo* self);
  tresult (*selectUnit)(IUnitInfo* self, UnitID unitId);
  tresult (*getUnitByBus)(IUnitInfo* self, MediaType type, BusDirection dir, int32 busIndex,
                          int32 channel, UnitID* unitId);
  // One int32 carries either a ProgramListID or a UnitID, and the type gives no hint which was
  // meant.
  tresult (*setUnitProgramData)(IUnitInfo* self, int32 listOrUnitId, int32 programIndex,
                                IBStream* data);
};
static_assert(sizeof(IUnitInfoVtbl) == 15 * 8);
static_assert(offsetof(IUnitInfoVtbl, getProgramName) == 7 * 8);
static_assert(offsetof(IUnitInfoVtbl, setUnitProgramData) == 14 * 8);

}  // namespace orvane::vst3
