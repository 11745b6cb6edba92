// IEditController (the parameter and editor side of a plug-in class), its parameter description,
// and the host's IComponentHandler through which the controller reports edits.
#pragma once

#include <cstddef>

#include "vst3/plug_view.h"
#include "vst3/stream.h"
#include "vst3/types.h"

namespace orvane::vst3 {

// Describes a plug-in's parameters to the host and carries edits in both directions. The host
// walks the parameters by index, reads a ParameterInfo for each, and from then on addresses them
// by its id. User edits travel from the controller to the host through IComponentHandler, while
// host changes arrive through setParamNormalized; values cross in normalized form, with separate
// calls converting to plain values and text. Saved processor state reaches the controller through
// setComponentState, apart from the controller's own state.
struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // Counts the steps between states, not the states: a value of 3 means four states, at normalized
  // 0, 1/3, 2/3 and 1, and a value of 1 is an on/off switch.
  int32 stepCount;  // 0 = continuous
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;  // ParameterFlags bits
};
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, id) == 0 && offsetof(ParameterInfo, title) == 4 &&
              offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516 &&
              offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

// Bits of IComponentHandler::restartComponent.
enum RestartFlags : int32 {
  // Flags combine in one restartComponent call; for example kParamValuesChanged | kLatencyChanged
  // is 4 | 8 = 12.
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

enum KnobModes : int32 {
  kCircularMode = 0,
  kRelativCircularMode = 1,
  kLinearMode = 2,
};

// Host side: the controller reports user edits and asks for restarts through it.
struct IComponentHandlerVtbl;
struct IComponentHandler {
  const IComponentHandlerVtbl* lpVtbl;
};
struct IComponentHandlerVtbl {
  tresult (*queryInterface)(IComponentHandler* self, const TUID iid, void** obj);
  uint32 (*addRef)(IComponentHandler* self);
  uint32 (*release)(IComponentHandler* self);
  // One gesture is beginEdit, any number of performEdit calls, then endEdit, all with the same id.
  // A missing endEdit leaves the host believing the control is still held, which can disturb
  // automation recording.
  tresult (*beginEdit)(IComponentHandler* self, ParamID id);
  tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
  tresult (*endEdit)(IComponentHandler* self, ParamID id);
  tresult (*restartComponent)(IComponentHandler* self, int32 flags);  // RestartFlags bits
};
static_assert(sizeof(IComponentHandlerVtbl) == 7 * 8);
static_assert(offsetof(IComponentHandlerVtbl, restartComponent) == 6 * 8);

struct IComponentHandler2Vtbl;
struct IComponentHandler2 {
  const IComponentHandler2Vtbl* lpVtbl;
};
// Not an extension of IComponentHandlerVtbl: slot 3 is setDirty here but beginEdit there. Obtain
// this interface through queryInterface; casting an IComponentHandler pointer would call the wrong
// functions.
struct IComponentHandler2Vtbl {
  tresult (*queryInterface)(IComponentHandler2* self, const TUID iid, void** obj);
  uint32 (*addRef)(IComponentHandler2* self);
  uint32 (*release)(IComponentHandler2* self);
  tresult (*setDirty)(IComponentHandler2* self, TBool state);
  // name is a view name such as ViewType::kEditor; it must always be passed.
  tresult (*requestOpenEditor)(IComponentHandler2* self, FIDString name);
  // Brackets edits of several parameters that belong together, so the host can treat them as one
  // change; each call needs a matching finishGroupEdit.
  tresult (*startGroupEdit)(IComponentHandler2* self);
  tresult (*finishGroupEdit)(IComponentHandler2* self);
};
static_assert(sizeof(IComponentHandler2Vtbl) == 7 * 8);
static_assert(offsetof(IComponentHandler2Vtbl, finishGroupEdit) == 6 * 8);

struct IEditControllerVtbl;
struct IEditController {
  const IEditControllerVtbl* lpVtbl;
};
// The first five slots repeat IPluginBaseVtbl, so initialize and terminate work through either
// view of the object. The 13 controller calls follow, giving 18 slots.
struct IEditControllerVtbl {
  tresult (*queryInterface)(IEditController* self, const TUID iid, void** obj);
  uint32 (*addRef)(IEditController* self);
  uint32 (*release)(IEditController* self);
  tresult (*initialize)(IEditController* self, FUnknown* context);
  tresult (*terminate)(IEditController* self);
  // The stream holds what IComponent::getState wrote, so a change to that format must be matched
  // in the controller's reader as well.
  tresult (*setComponentState)(IEditController* self, IBStream* state);  // the processor's state
  tresult (*setState)(IEditController* self, IBStream* state);           // controller-only state
  tresult (*getState)(IEditController* self, IBStream* state);           // controller-only state
  int32 (*getParameterCount)(IEditController* self);
  // Takes a position from 0 to getParameterCount() - 1, whereas the calls below take the ParamID
  // found in the returned record. The two numbers need not agree.
  tresult (*getParameterInfo)(IEditController* self, int32 paramIndex, ParameterInfo* info);
  // An array parameter is passed as a plain pointer, so no length reaches the callee; the text and
  // its terminator must fit in 128 UTF-16 units.
  tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue valueNormalized,
                                   String128 string);
  tresult (*getParamValueByString)(IEditController* self, ParamID id, TChar* string,
                                   ParamValue* valueNormalized);
  ParamValue (*normalizedParamToPlain)(IEditController* self, ParamID id,
                                       ParamValue valueNormalized);
  ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, ParamValue plainValue);
  ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
  // Updates the controller's copy of a value coming from the host. Answering it with performEdit
  // would send the same value back as a new user edit.
  tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
  tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);  // may be null
  // Null when there is no such view; a returned view carries one reference owned by the caller.
  IPlugView* (*createView)(IEditController* self, FIDString name);
};
static_assert(sizeof(IEditControllerVtbl) == 18 * 8);
static_assert(offsetof(IEditControllerVtbl, setComponentState) == 5 * 8);
static_assert(offsetof(IEditControllerVtbl, normalizedParamToPlain) == 12 * 8);
static_assert(offsetof(IEditControllerVtbl, createView) == 17 * 8);

struct IEditController2Vtbl;
struct IEditController2 {
  const IEditController2Vtbl* lpVtbl;
};
// A separate interface reached through queryInterface, since slot 3 differs from that of
// IEditControllerVtbl.
struct IEditController2Vtbl {
  tresult (*queryInterface)(IEditController2* self, const TUID iid, void** obj);
  uint32 (*addRef)(IEditController2* self);
  uint32 (*release)(IEditController2* self);
  tresult (*setKnobMode)(IEditController2* self, KnobMode mode);
  // With onlyCheck set, the call just asks whether help is available and must not open anything.
  tresult (*openHelp)(IEditController2* self, TBool onlyCheck);
  tresult (*openAboutBox)(IEditController2* self, TBool onlyCheck);
};
static_assert(sizeof(IEditController2Vtbl) == 6 * 8);
static_assert(offsetof(IEditController2Vtbl, openAboutBox) == 5 * 8);

}  // namespace orvane::vst3
