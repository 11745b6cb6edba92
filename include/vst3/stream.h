// IBStream: the byte stream a host passes for saving and restoring state.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

struct IBStreamVtbl;
struct IBStream {
  enum IStreamSeekMode : int32 {
    kIBSeekSet = 0,  // from the start
    kIBSeekCur = 1,  // from the current position
    kIBSeekEnd = 2,  // from the end
  };

  const IBStreamVtbl* lpVtbl;
};
struct IBStreamVtbl {
  tresult (*queryInterface)(IBStream* self, const TUID iid, void** obj);
  uint32 (*addRef)(IBStream* self);
  uint32 (*release)(IBStream* self);
  // numBytesRead / numBytesWritten / result may be null.
  tresult (*read)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesRead);
  tresult (*write)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesWritten);
  tresult (*seek)(IBStream* self, int64 pos, int32 mode, int64* result);
  tresult (*tell)(IBStream* self, int64* pos);
};
static_assert(sizeof(IBStreamVtbl) == 7 * 8);
static_assert(offsetof(IBStreamVtbl, tell) == 6 * 8);

}  // namespace orvane::vst3
