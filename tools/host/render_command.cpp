/*
 * Runs one plug-in class offline, from command-line arguments to a finished WAV file. RenderMain
 * parses the arguments and hands the result to RunRenderCommand, which reads the input files,
 * loads the module and creates the instance. There prepare applies state, program and parameters
 * before processing starts, and processAll then pulls blocks from the source, through the
 * instance, into the writer. The channel counts in BusLayout size the buffers and the output file,
 * and the frame count in RenderTotals doubles as the playing position. Processing stops before the
 * state is saved, and the output is committed last, so an earlier error returns without the
 * commit.
 */
#include "render_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "audio_file.h"
#include "automation_file.h"
#include "base/format.h"
#include "component_handler.h"
#include "instance.h"
#include "module.h"
#include "parse_number.h"
#include "process_block.h"
#include "state_stream.h"
#include "vst3/vst3.h"

namespace orvane::host {

const char kRenderUsage[] =
    "  render BUNDLE [--class CLASS] [IN] OUT [options]\n"
    "                        render IN (any format libsndfile reads) through the class into OUT,\n"
    "                        a 32-bit float WAV file at IN's sample rate; without IN, 2 s of\n"
    "                        the built-in test signal at 48 kHz (a 220 Hz sine and a noise\n"
    "                        burst). IN's channel k feeds channel k of the class's main input\n"
    "                        bus: extra IN channels are dropped, bus channels that IN lacks get\n"
    "                        silence; OUT has the main output bus's channel count\n"
    "    --block N           frames per process call, 1 to 65536 (default 512)\n"
    "    --param ID=TEXT     set a parameter from text, as typed into a host (\"0=440 Hz\")\n"
    "    --program N         select factory program N through the program-change parameter\n"
    "    --automation FILE   points \"sampleOffset paramID normalizedValue\", one a line, '#'\n"
    "                        comments; each reaches the block that holds it, sample-accurate\n"
    "    --state-in FILE     load a component state first (setState, setComponentState)\n"
    "    --state-out FILE    save the component state (getState) after rendering\n"
    "                        Order: --state-in, then --program, then every --param in turn\n";

namespace {

using base::Format;

// The usage text repeats this bound and the default of 512 as plain text, so change them together.
// It also keeps the interleaved int32_t indexes in processAll small: with 1024 channels they stay
// below 2^26.
constexpr int32_t kMaxBlock = 65536;

// The code point at text[i] and its length in bytes; a byte that starts no valid sequence is
// U+FFFD of length 1.
std::pair<char32_t, size_t> decodeUTF8(std::string_view text, size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return {byte, 1};
  // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
  // continuation byte such as 0x80 matches no pattern and gets 0.
  const size_t length = (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return {0xFFFD, 1};
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t code = byte & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next >> 6) != 2) return {0xFFFD, 1};
    code = (code << 6) | (next & 0x3F);
  }
  // Smallest code point that needs each length, indexed by length. It rejects overlong forms: C0
  // 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are refused with
  // them.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {0xFFFD, 1};
  }
  return {code, length};
}

// UTF-8 text into a String128 field, as a host passes typed text. False when it does not fit.
bool putText(std::string_view text, vst3::String128 field) {
  size_t units = 0;
  auto put = [&](char32_t unit) {
    // A String128 holds 128 units and the last is kept for the terminating zero.
    if (units >= 127) return false;
    field[units++] = static_cast<vst3::char16>(unit);
    return true;
  };
  for (size_t i = 0; i < text.size();) {
    auto [code, length] = decodeUTF8(text, i);
    i += length;
    if (code > 0xFFFF) {
      // Code points above 0xFFFF become a surrogate pair and count as two units. U+1F600 leaves
      // 0xF600, which gives 0xD83D and 0xDE00.
      code -= 0x10000;
      if (!put(0xD800 + (code >> 10)) || !put(0xDC00 + (code & 0x3FF))) return false;
    } else if (!put(code)) {
      return false;
    }
  }
  field[units] = 0;
  return true;
}

Result<std::vector<uint8_t>> readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {{}, Errorf("cannot read state file %q", path)};
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  if (file.bad()) return {{}, Errorf("cannot read state file %q", path)};
  return {std::move(bytes), {}};
}

Error writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  // Closing here flushes the buffer while the stream state can still be checked; the destructor
  // would drop a late write error, such as a full disk.
  if (file) file.close();
  if (!file) return Errorf("cannot write state file %q", path);
  return {};
}

// Returns the first match, or null when the ID is unknown. The pointer refers into the caller's
// vector and lasts only while that vector is unchanged.
const ParameterSummary* findParameter(const std::vector<ParameterSummary>& parameters,
                                      vst3::ParamID id) {
  for (const ParameterSummary& parameter : parameters) {
    if (parameter.info.id == id) return &parameter;
  }
  return nullptr;
}

// Stops the instance's processing when the render leaves, on every path.
class ProcessingGuard {
 public:
  // Does not start anything: it is created once StartProcessing has succeeded, and must not
  // outlive the instance it refers to.
  explicit ProcessingGuard(Instance& instance) : instance_(instance) {}
  ~ProcessingGuard() { StopProcessing(instance_.component(), instance_.processor()); }
  ProcessingGuard(const ProcessingGuard&) = delete;
  ProcessingGuard& operator=(const ProcessingGuard&) = delete;

 private:
  Instance& instance_;
};

// The state file, the program and the typed parameter values, in this order, as a user would
// set them up in a host before pressing play.
Error prepare(const RenderCommand& command, Instance& instance, const std::vector<uint8_t>& state,
              const std::vector<ParameterSummary>& parameters) {
  vst3::IComponent* component = instance.component();
  vst3::IEditController* controller = instance.controller();
  const std::string& name = instance.Class().name;
  if (!command.stateIn.empty()) {
    StateStream stream(state);
    if (const auto r = component->lpVtbl->setState(component, stream.face());
        r != vst3::kResultOk) {
      return Errorf("%q refused the state in %q (setState returned %d)", name, command.stateIn, r);
    }
    // setState has moved the read position, and the controller has to read the same bytes from the
    // start.
    stream.Rewind();
    if (const auto r = controller->lpVtbl->setComponentState(controller, stream.face());
        r != vst3::kResultOk) {
      return Errorf("%q refused the state in %q (setComponentState returned %d)", name,
                    command.stateIn, r);
    }
  }
  if (command.program >= 0) {
    const ParameterSummary* programs = nullptr;
    for (const ParameterSummary& parameter : parameters) {
      // There is no break, so the last parameter flagged as program change is used if a class has
      // several.
      if (parameter.info.flags & vst3::ParameterInfo::kIsProgramChange) programs = &parameter;
    }
    if (programs == nullptr) return Errorf("%q has no factory programs", name);
    // In VST 3, stepCount is the number of steps, one less than the number of values, so it is
    // itself the highest index: 8 programs have a stepCount of 7.
    if (command.program > programs->info.stepCount) {
      return Errorf("%q has no program %d (its programs are 0 to %d)", name, command.program,
                    programs->info.stepCount);
    }
    // The controller does the conversion, since its mapping need not be linear. With an even
    // mapping and a stepCount of 7, program 7 becomes 1.0.
    const double value =
        controller->lpVtbl->plainParamToNormalized(controller, programs->info.id, command.program);
    if (const auto r = controller->lpVtbl->setParamNormalized(controller, programs->info.id, value);
        r != vst3::kResultOk) {
      return Errorf("%q refused program %d (setParamNormalized returned %d)", name, command.program,
                    r);
    }
  }
  // Applied in command-line order, so when an ID is given twice the later text is set last.
  for (const RenderCommand::ParamText& param : command.params) {
    const ParameterSummary* parameter = findParameter(parameters, param.id);
    if (parameter == nullptr) return Errorf("%q has no parameter %d", name, param.id);
    vst3::String128 text = {};
    if (!putText(param.text, text)) {
      return Errorf("--param %d: the text is longer than 127 UTF-16 units", param.id);
    }
    vst3::ParamValue value = 0;
    // Units and number formats are for the class to interpret; the host passes the text as typed
    // and gets a normalized value back.
    if (controller->lpVtbl->getParamValueByString(controller, param.id, text, &value) !=
        vst3::kResultOk) {
      return Errorf("parameter %d (%q) does not accept the text %q", param.id, parameter->title,
                    param.text);
    }
    if (const auto r = controller->lpVtbl->setParamNormalized(controller, param.id, value);
        r != vst3::kResultOk) {
      return Errorf("parameter %d (%q) refused the value %v (setParamNormalized returned %d)",
                    param.id, parameter->title, value, r);
    }
  }
  return {};
}

// Channel counts of the audio buses, in the order the instance lists them. Index 0 is treated as
// the main bus throughout.
struct BusLayout {
  std::vector<vst3::int32> inputs;
  std::vector<vst3::int32> outputs;
};

BusLayout audioBuses(const Instance& instance) {
  BusLayout layout;
  for (const BusSummary& bus : instance.Buses()) {
    // Event buses carry no channels of samples, and counting them would shift the bus indexes.
    if (bus.mediaType != vst3::kAudio) continue;
    (bus.direction == vst3::kInput ? layout.inputs : layout.outputs).push_back(bus.channelCount);
  }
  return layout;
}

// What the blocks left behind: the frames rendered and how many output samples were not finite.
struct RenderTotals {
  int64_t frames = 0;
  int64_t nonFinite = 0;
};

// Every block through the instance, as the source delivers it: the source's channels onto the
// main input bus, the automation points that fall into the block, and the main output bus into
// the writer.
Result<RenderTotals> processAll(Instance& instance, const BusLayout& layout, int32_t blockSize,
                                AudioSource& in, const std::vector<AutomationPoint>& automation,
                                FloatWavWriter& out) {
  vst3::IAudioProcessor* processor = instance.processor();
  ProcessBlock block(layout.inputs, layout.outputs, blockSize);
  block.transport.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kContTimeValid;
  block.transport.sampleRate = in.SampleRate();
  const int32_t channels = in.Channels();
  const int32_t mainIn = layout.inputs.empty() ? 0 : layout.inputs[0];
  const int32_t mainOut = layout.outputs[0];
  // Both buffers are interleaved and sized for a full block once, so the loop reuses them even
  // when a read comes back shorter.
  std::vector<float> source(static_cast<size_t>(blockSize) * static_cast<size_t>(channels));
  std::vector<float> rendered(static_cast<size_t>(blockSize) * static_cast<size_t>(mainOut));
  RenderTotals totals;
  size_t nextPoint = 0;
  for (;;) {
    auto [read, readErr] = in.Read(source.data(), blockSize);
    if (readErr) return {totals, readErr};
    // Zero frames marks the end of the source; an empty source therefore renders nothing and is
    // not an error.
    if (read == 0) break;
    const int64_t position = totals.frames;
    const auto frames = static_cast<int32_t>(read);
    // A short read gives a short block. At 48000 frames and a block of 512, the 94th and last
    // block has 384 frames.
    block.frames = frames;
    // Clears what the previous block left, so input channels the source does not fill stay silent,
    // on the main bus and on side buses.
    block.FillInputs(0);
    block.FillOutputs(0);
    for (int32_t c = 0; c < mainIn && c < channels; ++c) {
      std::span<float> channel = block.Input(0, static_cast<size_t>(c));
      for (int32_t i = 0; i < frames; ++i) {
        // Interleaved to planar: in a stereo source, frame 10 of channel 1 sits at index 21.
        channel[static_cast<size_t>(i)] = source[static_cast<size_t>(i * channels + c)];
      }
    }
    // Without this the previous block's points would be delivered again.
    block.inputChanges.Clear();
    // nextPoint carries on from block to block, so each point is delivered once. With blocks of
    // 512, a point at 1000 goes into the block starting at 512, at offset 488. Unsorted points
    // would be held back behind a later one and then get a negative offset.
    for (; nextPoint < automation.size() && automation[nextPoint].sampleOffset < position + frames;
         ++nextPoint) {
      const AutomationPoint& point = automation[nextPoint];
      block.inputChanges.AddPoint(point.id, static_cast<vst3::int32>(point.sampleOffset - position),
                                  point.value);
    }
    block.outputEvents.Clear();
    block.transport.projectTimeSamples = position;
    block.transport.continousTimeSamples = position;
    if (const auto r = processor->lpVtbl->process(processor, block.Data()); r != vst3::kResultOk) {
      return {totals, Errorf("process refused the block at frame %d (returned %d)", position, r)};
    }
    for (int32_t c = 0; c < mainOut; ++c) {
      std::span<const float> channel = block.Output(0, static_cast<size_t>(c));
      for (int32_t i = 0; i < frames; ++i) {
        const float sample = channel[static_cast<size_t>(i)];
        rendered[static_cast<size_t>(i * mainOut + c)] = sample;
        // Counted per sample, not per frame, and still written to the file unchanged.
        if (!std::isfinite(sample)) ++totals.nonFinite;
      }
    }
    if (Error err = out.Write(rendered.data(), frames)) return {totals, err};
    // Advances only after the write succeeded; the next pass takes its position from here.
    totals.frames += frames;
  }
  return {totals, {}};
}

}  // namespace

Result<RenderCommand> ParseRenderCommand(const std::vector<std::string>& args) {
  RenderCommand command;
  std::vector<std::string> positional;
  bool seenClass = false, seenBlock = false, seenProgram = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Whatever does not begin with two dashes is positional, including a single "-" or "-x".
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      positional.push_back(arg);
      continue;
    }
    static const char* const kOptions[] = {"--class",      "--block",    "--param",    "--program",
                                           "--automation", "--state-in", "--state-out"};
    // Known names are checked before the value is looked for, so a misspelt option at the end is
    // reported as unknown and not as lacking a value.
    if (std::find_if(std::begin(kOptions), std::end(kOptions),
                     [&](const char* known) { return arg == known; }) == std::end(kOptions)) {
      return {{}, Errorf("unknown option %q", arg)};
    }
    if (i + 1 >= args.size()) return {{}, Errorf("%s needs a value", arg)};
    // The next argument is taken as it stands, even if it begins with dashes: "--class --block"
    // selects a class called "--block".
    const std::string& value = args[++i];
    auto once = [&](bool& seen) {
      const bool first = !seen;
      seen = true;
      return first;
    };
    bool repeated = false;
    if (arg == "--class") {
      repeated = !once(seenClass);
      command.selector = value;
    } else if (arg == "--block") {
      repeated = !once(seenBlock);
      if (!ParseWhole(value, command.block) || command.block < 1 || command.block > kMaxBlock) {
        return {{}, Errorf("--block %q: expected a whole number from 1 to %d", value, kMaxBlock)};
      }
    } else if (arg == "--param") {
      // Only the first '=' separates, so "0=a=b" sets parameter 0 from the text "a=b". This option
      // may be repeated and has no seen flag.
      const size_t equals = value.find('=');
      RenderCommand::ParamText param;
      if (equals == std::string::npos || !ParseWhole(value.substr(0, equals), param.id)) {
        return {{}, Errorf("--param %q: expected ID=TEXT, for example \"0=440 Hz\"", value)};
      }
      param.text = value.substr(equals + 1);
      command.params.push_back(std::move(param));
    } else if (arg == "--program") {
      repeated = !once(seenProgram);
      // Negative numbers are refused because -1 in the command stands for no program.
      if (!ParseWhole(value, command.program) || command.program < 0) {
        return {{}, Errorf("--program %q: expected a program index of 0 or more", value)};
      }
    } else {
      std::string& target = arg == "--automation" ? command.automation
                            : arg == "--state-in" ? command.stateIn
                                                  : command.stateOut;
      // An empty name is refused below, so a non-empty target proves the option was already given
      // and no seen flag is needed.
      repeated = !target.empty();
      target = value;
      if (value.empty()) return {{}, Errorf("%s needs a file name", arg)};
    }
    if (repeated) return {{}, Errorf("%s given twice", arg)};
  }
  if (positional.size() < 2 || positional.size() > 3) {
    return {{}, NewError("expected BUNDLE [IN] OUT")};
  }
  command.bundle = positional[0];
  // With two names there is no input and the second is the output; with three the middle one is
  // the input.
  if (positional.size() == 3) command.input = positional[1];
  command.output = positional.back();
  return {std::move(command), {}};
}

Result<std::string> RunRenderCommand(const RenderCommand& command,
                                     std::vector<std::string>& notes) {
  // Every file is read before the module is loaded, so that a bad file fails first.
  std::vector<uint8_t> state;
  if (!command.stateIn.empty()) {
    auto [bytes, err] = readBytes(command.stateIn);
    if (err) return {{}, err};
    state = std::move(bytes);
  }
  // Only the file is read here; its parameter IDs can be checked once the instance exists.
  std::vector<AutomationPoint> automation;
  if (!command.automation.empty()) {
    auto [points, err] = ReadAutomationFile(command.automation);
    if (err) return {{}, err};
    automation = std::move(points);
  }
  std::unique_ptr<AudioSource> in;
  if (!command.input.empty()) {
    auto [file, err] = OpenAudioFile(command.input);
    if (err) return {{}, err};
    in = std::move(file);
  }

  // Locals are destroyed in reverse order, so the module, declared before the instance, is still
  // loaded when the instance ends.
  auto [module, loadErr] = Module::Load(command.bundle);
  if (loadErr) return {{}, loadErr};
  // The handler outlives the instance, which releases it when it ends.
  ComponentHandler handler;
  auto [instance, createErr] = Instance::Create(*module, command.selector);
  if (createErr) return {{}, createErr};
  const std::string& name = instance->Class().name;
  vst3::IEditController* controller = instance->controller();
  controller->lpVtbl->setComponentHandler(controller, handler.face());

  const BusLayout layout = audioBuses(*instance);
  // Guarantees the outputs[0] that processAll and the writer rely on.
  if (layout.outputs.empty() || layout.outputs[0] < 1) {
    return {{}, Errorf("%q has no audio output bus", name)};
  }
  // Zero for a class without audio input, such as an instrument; the source then only sets the
  // length and rate.
  const int32_t mainIn = layout.inputs.empty() ? 0 : layout.inputs[0];
  const int32_t mainOut = layout.outputs[0];
  if (command.input.empty()) {
    in = NewTestSignal(mainIn > 0 ? mainIn : mainOut);
  } else if (mainIn == 0) {
    notes.push_back(Format("%q has no audio input; %q gives only the length and sample rate", name,
                           command.input));
  } else if (in->Channels() > mainIn) {
    // Channels are numbered from 1 in the notes: six channels into a stereo bus report 3 to 6 as
    // dropped.
    notes.push_back(Format("channels %d to %d of %q are dropped: the input bus of %q has %d",
                           mainIn + 1, in->Channels(), command.input, name, mainIn));
  } else if (in->Channels() < mainIn) {
    notes.push_back(Format("input bus channels %d to %d of %q get silence: %q has %d",
                           in->Channels() + 1, mainIn, name, command.input, in->Channels()));
  }

  const std::vector<ParameterSummary> parameters = instance->Parameters();
  // An unknown ID fails here with its line in the automation file, before any setting is applied
  // or output created.
  for (const AutomationPoint& point : automation) {
    if (findParameter(parameters, point.id) == nullptr) {
      return {
          {},
          Errorf("%s:%d: %q has no parameter %d", command.automation, point.line, name, point.id)};
    }
  }
  // Must come before StartProcessing, so that the first block already runs with the chosen
  // settings.
  if (Error err = prepare(command, *instance, state, parameters)) return {{}, err};

  const int32_t sampleRate = in->SampleRate();
  auto [out, outErr] = FloatWavWriter::Create(command.output, sampleRate, mainOut);
  if (outErr) return {{}, outErr};
  RenderTotals totals;
  {
    // The guard does not exist yet, so a start that failed partway is undone by hand.
    if (Error err = StartProcessing(instance->component(), instance->processor(), sampleRate,
                                    command.block)) {
      StopProcessing(instance->component(), instance->processor());
      return {{}, Errorf("%q cannot start processing: %w", name, err)};
    }
    // The enclosing braces end the guard's life before getState is called below, and an error from
    // processAll still stops processing on its way out.
    ProcessingGuard stop(*instance);
    auto [done, err] = processAll(*instance, layout, command.block, *in, automation, *out);
    if (err) return {{}, err};
    totals = done;
  }
  // Mirrors the delivery test in processAll: after 96000 frames a point at 95999 was delivered and
  // one at 96000 was not.
  const auto late = std::count_if(automation.begin(), automation.end(), [&](const auto& point) {
    return point.sampleOffset >= totals.frames;
  });
  if (late > 0) {
    notes.push_back(Format("%d automation point(s) at or after frame %d, the end, not delivered",
                           late, totals.frames));
  }
  if (totals.nonFinite > 0) {
    notes.push_back(Format("%d output samples are not finite", totals.nonFinite));
  }
  if (!command.stateOut.empty()) {
    StateStream stream;
    vst3::IComponent* component = instance->component();
    if (const auto r = component->lpVtbl->getState(component, stream.face());
        r != vst3::kResultOk) {
      return {{}, Errorf("%q did not give its state (getState returned %d)", name, r)};
    }
    if (Error err = writeBytes(command.stateOut, stream.Bytes())) return {{}, err};
  }
  // Comes after the state file is written, so a failed commit can leave a new state file behind.
  if (Error err = out->Commit()) return {{}, err};
  const std::string source =
      command.input.empty() ? std::string("the built-in test signal") : base::Quote(command.input);
  // The first channel count is the input bus's, not the file's: a mono file through a stereo bus
  // prints "2 -> 2".
  return {
      Format("rendered %s through %q: %d frames, %d -> %d channels, %d Hz, block %d -> %s", source,
             name, totals.frames, mainIn, mainOut, sampleRate, command.block, command.output),
      {}};
}

int RenderMain(const std::vector<std::string>& args) {
  try {
    auto [command, parseErr] = ParseRenderCommand(args);
    if (parseErr) {
      // A mistake in the arguments, not a failed render.
      std::fprintf(stderr, "orvane-host: render: %s\nusage: orvane-host render ...\n%s",
                   parseErr.Message().c_str(), kRenderUsage);
      return 2;
    }
    std::vector<std::string> notes;
    // Notes are filled through the reference, so those gathered before a failure are printed too,
    // ahead of the error.
    auto [summary, err] = RunRenderCommand(command, notes);
    for (const std::string& note : notes)
      std::fprintf(stderr, "orvane-host: render: %s\n", note.c_str());
    if (err) {
      std::fprintf(stderr, "orvane-host: render: %s\n", err.Message().c_str());
      return 1;
    }
    std::printf("%s\n", summary.c_str());
    return 0;
  } catch (const std::exception& e) {
    // Out of memory or a filesystem fault of the standard library; the module's own faults never
    // get here.
    std::fprintf(stderr, "orvane-host: render: %s\n", e.what());
    return 1;
  }
}

}  // namespace orvane::host
