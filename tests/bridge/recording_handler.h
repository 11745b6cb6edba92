// A host's component handler for the bridge tests: it records the calls it receives; with
// `second` offered it also answers for IComponentHandler2, whose setDirty answers
// `dirtyResult`.
#pragma once

#include <string>
#include <vector>

#include "vst3/vst3.h"

namespace orvane::bridge::testsupport {

struct RecordingHandler {
  vst3::IComponentHandler face;
  vst3::IComponentHandler2 second;
  bool offersSecond = false;
  vst3::tresult dirtyResult = vst3::kResultOk;
  int refs = 1;
  std::vector<std::string> calls{};
};

// A handler with one reference held by the test; the calls read "begin ID", "perform ID VALUE",
// "end ID", "restart FLAGS" and "setDirty STATE".
RecordingHandler MakeRecordingHandler(bool offersSecond = false,
                                      vst3::tresult dirtyResult = vst3::kResultOk);

}  // namespace orvane::bridge::testsupport
