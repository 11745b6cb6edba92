// The tool's "render" command: an audio file (or the built-in test signal) through one class of a
// bundle, driven as a host drives it, into a 32-bit float WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "vst3/types.h"

namespace orvane::host {

// The command's lines of the tool's usage text.
extern const char kRenderUsage[];

struct RenderCommand {
  struct ParamText {
    vst3::ParamID id = 0;
    std::string text;  // as a user types it into a host: "440 Hz"
  };

  std::string bundle;
  std::string selector;  // class name, index or 32-hex class ID; empty: the first class
  std::string input;     // empty: the built-in test signal
  std::string output;
  int32_t block = 512;
  std::vector<ParamText> params;
  std::string automation;  // automation file; empty: none
  int32_t program = -1;    // factory program index; -1: none
  std::string stateIn;     // component state to load first; empty: none
  std::string stateOut;    // where to save the component state after rendering; empty: nowhere
};

// The arguments after "render": BUNDLE [IN] OUT with the options of kRenderUsage in any place.
Result<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args);

// Renders and writes the output (and the state when asked). On success the result is the one-line
// summary the tool prints: "rendered "Ring Modulator Stereo": 96000 frames, 2 -> 2 channels,
// 48000 Hz, block 512 -> out/stereo.wav". Notes about dropped or silent input channels and
// automation points after the end go to `notes`.
Result<std::string> RunRenderCommand(const RenderCommand& command, std::vector<std::string>& notes);

// The whole command as main runs it: parses, renders, prints the summary on standard output and
// errors as "orvane-host: render: ..." on standard error. Returns the exit code: 0; 2 for a
// mistake in the arguments (the usage follows the message); 1 for any other error.
int RenderMain(const std::vector<std::string>& args);

}  // namespace orvane::host
