// Parameter changes of one processing block: a list of per-parameter queues of (offset, value)
// points.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

struct IParamValueQueueVtbl;
struct IParamValueQueue {
  const IParamValueQueueVtbl* lpVtbl;
};
struct IParamValueQueueVtbl {
  tresult (*queryInterface)(IParamValueQueue* self, const TUID iid, void** obj);
  uint32 (*addRef)(IParamValueQueue* self);
  uint32 (*release)(IParamValueQueue* self);
  ParamID (*getParameterId)(IParamValueQueue* self);
  int32 (*getPointCount)(IParamValueQueue* self);
  tresult (*getPoint)(IParamValueQueue* self, int32 index, int32* sampleOffset, ParamValue* value);
  tresult (*addPoint)(IParamValueQueue* self, int32 sampleOffset, ParamValue value, int32* index);
};
static_assert(sizeof(IParamValueQueueVtbl) == 7 * 8);
static_assert(offsetof(IParamValueQueueVtbl, addPoint) == 6 * 8);

struct IParameterChangesVtbl;
struct IParameterChanges {
  const IParameterChangesVtbl* lpVtbl;
};
struct IParameterChangesVtbl {
  tresult (*queryInterface)(IParameterChanges* self, const TUID iid, void** obj);
  uint32 (*addRef)(IParameterChanges* self);
  uint32 (*release)(IParameterChanges* self);
  int32 (*getParameterCount)(IParameterChanges* self);
  // Both queue-returning methods hand out a borrowed pointer: no reference is added.
  IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32 index);
  // The ParamID is passed by pointer.
  IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32* index);
};
static_assert(sizeof(IParameterChangesVtbl) == 6 * 8);
static_assert(offsetof(IParameterChangesVtbl, addParameterData) == 5 * 8);

}  // namespace orvane::vst3
