// IPluginBase and IComponent: the processor side of a plug-in class, with its bus descriptions.
#pragma once

#include <cstddef>

#include "vst3/stream.h"
#include "vst3/types.h"

namespace orvane::vst3 {

// Defines the binary interface through which a host sets up, wires and saves the processor side of
// a plug-in. An interface is a struct holding one pointer to a table of function pointers, and
// self is passed explicitly, so the tables follow the slot order of C++ virtual methods. The host
// calls initialize first, queries buses by media type, direction and index, switches them with
// activateBus, and then calls setActive; terminate ends the object's working life. The enums
// supply the values carried by those calls and by BusInfo and RoutingInfo.
enum MediaTypes : int32 {
  kAudio = 0,
  kEvent = 1,
  kNumMediaTypes = 2,
};

enum BusDirections : int32 {
  kInput = 0,
  kOutput = 1,
};

enum BusTypes : int32 {
  kMain = 0,
  kAux = 1,
};

enum IoModes : int32 {
  kSimple = 0,
  kAdvanced = 1,
  kOfflineProcessing = 2,
};

struct BusInfo {
  enum BusFlags : uint32 {
    kDefaultActive = 1 << 0,
    kIsControlVoltage = 1 << 1,
  };

  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;  // BusFlags bits
};
// The name takes 128 UTF-16 units, or 256 bytes, so busType lands at 12 + 256 = 268 with no
// padding anywhere in the record.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, mediaType) == 0 && offsetof(BusInfo, direction) == 4 &&
              offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

// There is no direction field: in getRoutingInfo the direction follows from whether the record is
// passed as inInfo or outInfo.
struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);
static_assert(offsetof(RoutingInfo, mediaType) == 0 && offsetof(RoutingInfo, busIndex) == 4 &&
              offsetof(RoutingInfo, channel) == 8);

struct IPluginBaseVtbl;
struct IPluginBase {
  const IPluginBaseVtbl* lpVtbl;
};
struct IPluginBaseVtbl {
  tresult (*queryInterface)(IPluginBase* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPluginBase* self);
  uint32 (*release)(IPluginBase* self);
  // context is the host object (normally an IHostApplication). On failure the host releases the
  // object without calling terminate.
  tresult (*initialize)(IPluginBase* self, FUnknown* context);
  tresult (*terminate)(IPluginBase* self);  // drops every host interface held
};
static_assert(sizeof(IPluginBaseVtbl) == 5 * 8);
static_assert(offsetof(IPluginBaseVtbl, terminate) == 4 * 8);

struct IComponentVtbl;
struct IComponent {
  const IComponentVtbl* lpVtbl;
};
// Slots 0 to 4 must repeat IPluginBaseVtbl in the same order, because a host may drive a component
// through an IPluginBase pointer. Inserting or reordering a slot shifts every later call to the
// wrong function.
struct IComponentVtbl {
  tresult (*queryInterface)(IComponent* self, const TUID iid, void** obj);
  uint32 (*addRef)(IComponent* self);
  uint32 (*release)(IComponent* self);
  tresult (*initialize)(IComponent* self, FUnknown* context);
  tresult (*terminate)(IComponent* self);
  tresult (*getControllerClassId)(IComponent* self, TUID classId);  // writes 16 bytes
  tresult (*setIoMode)(IComponent* self, IoMode mode);
  int32 (*getBusCount)(IComponent* self, MediaType type, BusDirection dir);
  tresult (*getBusInfo)(IComponent* self, MediaType type, BusDirection dir, int32 index,
                        BusInfo* bus);
  tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
  tresult (*activateBus)(IComponent* self, MediaType type, BusDirection dir, int32 index,
                         TBool state);
  tresult (*setActive)(IComponent* self, TBool state);
  tresult (*setState)(IComponent* self, IBStream* state);  // host hands the saved state to read
  tresult (*getState)(IComponent* self, IBStream* state);  // plug-in writes its state
};
static_assert(sizeof(IComponentVtbl) == 14 * 8);
static_assert(offsetof(IComponentVtbl, initialize) == 3 * 8);
static_assert(offsetof(IComponentVtbl, getControllerClassId) == 5 * 8);
static_assert(offsetof(IComponentVtbl, getState) == 13 * 8);

}  // namespace orvane::vst3
