// The host's run loop on Linux (offered by the plug frame or the host context): the plug-in
// registers file-descriptor handlers and timers with it instead of running its own loop.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

using TimerInterval = uint64;  // milliseconds
using FileDescriptor = int;

struct IEventHandlerVtbl;
struct IEventHandler {
  const IEventHandlerVtbl* lpVtbl;
};
// The plug-in fills in this table and the host calls it, the reverse of IRunLoopVtbl below.
struct IEventHandlerVtbl {
  tresult (*queryInterface)(IEventHandler* self, const TUID iid, void** obj);
  uint32 (*addRef)(IEventHandler* self);
  uint32 (*release)(IEventHandler* self);
  // The descriptor is passed in so that one handler registered for several can tell which of them
  // is ready.
  void (*onFDIsSet)(IEventHandler* self, FileDescriptor fd);
};
static_assert(sizeof(IEventHandlerVtbl) == 4 * 8);
static_assert(offsetof(IEventHandlerVtbl, onFDIsSet) == 3 * 8);

struct ITimerHandlerVtbl;
struct ITimerHandler {
  const ITimerHandlerVtbl* lpVtbl;
};
struct ITimerHandlerVtbl {
  tresult (*queryInterface)(ITimerHandler* self, const TUID iid, void** obj);
  uint32 (*addRef)(ITimerHandler* self);
  uint32 (*release)(ITimerHandler* self);
  // Nothing identifies the timer that fired, so an object that needs to tell two timers apart
  // should register two handler objects.
  void (*onTimer)(ITimerHandler* self);
};
static_assert(sizeof(ITimerHandlerVtbl) == 4 * 8);
static_assert(offsetof(ITimerHandlerVtbl, onTimer) == 3 * 8);

struct IRunLoopVtbl;
struct IRunLoop {
  const IRunLoopVtbl* lpVtbl;
};
struct IRunLoopVtbl {
  tresult (*queryInterface)(IRunLoop* self, const TUID iid, void** obj);
  uint32 (*addRef)(IRunLoop* self);
  uint32 (*release)(IRunLoop* self);
  tresult (*registerEventHandler)(IRunLoop* self, IEventHandler* handler, FileDescriptor fd);
  // Takes no descriptor: the handler pointer alone identifies the registration, so pass the same
  // pointer that was registered.
  tresult (*unregisterEventHandler)(IRunLoop* self, IEventHandler* handler);
  // The interval is a period and not a rate: 20 asks for about 50 calls a second.
  tresult (*registerTimer)(IRunLoop* self, ITimerHandler* handler, TimerInterval milliseconds);
  tresult (*unregisterTimer)(IRunLoop* self, ITimerHandler* handler);
};
static_assert(sizeof(IRunLoopVtbl) == 7 * 8);
// Both timer slots are pinned, at bytes 40 and 48, because they follow the event-handler pair and
// would shift if a slot were inserted before them.
static_assert(offsetof(IRunLoopVtbl, registerTimer) == 5 * 8);
static_assert(offsetof(IRunLoopVtbl, unregisterTimer) == 6 * 8);

}  // namespace orvane::vst3
