/*
 * Implements a fake host handler as two static function tables over one plain struct. A call
 * arrives through either interface pointer, is mapped back to the owning RecordingHandler, and is
 * written to its call list. Both interfaces share one reference count, which is only counted:
 * reaching zero frees nothing, since the test owns the object.
 */
#include "recording_handler.h"

#include <cstddef>

#include "base/format.h"

namespace orvane::bridge::testsupport {
namespace {

using namespace vst3;

// Valid only while `face` is the first member of RecordingHandler, because the interface pointer
// is taken as the address of the whole object.
RecordingHandler* recorder(IComponentHandler* self) {
  return reinterpret_cast<RecordingHandler*>(self);
}
// `second` lies further inside the struct, so its offset is subtracted to get back to the start of
// the object.
RecordingHandler* recorder(IComponentHandler2* self) {
  return reinterpret_cast<RecordingHandler*>(reinterpret_cast<char*>(self) -
                                             offsetof(RecordingHandler, second));
}
// The entries are positional and must keep the order of the interface's slots.
const IComponentHandlerVtbl kHandlerVtbl = {
    [](IComponentHandler* self, const TUID iid, void** obj) -> tresult {
      *obj = nullptr;
      RecordingHandler* handler = recorder(self);
      if (!handler->offersSecond || !IidEqual(iid, kIID_IComponentHandler2)) return kNoInterface;
      // Handing out an interface costs one reference, which the receiver has to give back.
      ++handler->refs;
      *obj = &handler->second;
      return kResultOk;
    },
    [](IComponentHandler* self) -> uint32 { return ++recorder(self)->refs; },
    [](IComponentHandler* self) -> uint32 { return --recorder(self)->refs; },
    [](IComponentHandler* self, ParamID id) -> tresult {
      recorder(self)->calls.push_back("begin " + std::to_string(id));
      return kResultOk;
    },
    [](IComponentHandler* self, ParamID id, ParamValue value) -> tresult {
      recorder(self)->calls.push_back("perform " + std::to_string(id) + " " +
                                      base::FormatFloat(value));
      return kResultOk;
    },
    [](IComponentHandler* self, ParamID id) -> tresult {
      recorder(self)->calls.push_back("end " + std::to_string(id));
      return kResultOk;
    },
    [](IComponentHandler* self, int32 flags) -> tresult {
      recorder(self)->calls.push_back("restart " + std::to_string(flags));
      return kResultOk;
    },
};
const IComponentHandler2Vtbl kHandler2Vtbl = {
    [](IComponentHandler2*, const TUID, void** obj) -> tresult {
      *obj = nullptr;
      return kNoInterface;
    },
    [](IComponentHandler2* self) -> uint32 { return ++recorder(self)->refs; },
    [](IComponentHandler2* self) -> uint32 { return --recorder(self)->refs; },
    [](IComponentHandler2* self, TBool state) -> tresult {
      recorder(self)->calls.push_back("setDirty " + std::to_string(state));
      return recorder(self)->dirtyResult;
    },
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// Both tables are static, so the returned handler can be moved before it is registered. Once
// registered it must stay in place, because the host side holds its address.
RecordingHandler MakeRecordingHandler(bool offersSecond, tresult dirtyResult) {
  return RecordingHandler{{&kHandlerVtbl}, {&kHandler2Vtbl}, offersSecond, dirtyResult};
}

}  // namespace orvane::bridge::testsupport
