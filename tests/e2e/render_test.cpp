// The host tool's render command run as a user runs it, its WAV files read back with libsndfile:
// lengths and channel counts, channel mapping against the closed-form carrier, parameters from
// text, programs, automation and state files, and every refusal with its message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "shell_command.h"

namespace orvane::host {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Runs the command-line tool through a shell and judges it by its exit code, its printed text and
// the files it leaves behind. Each test gets its own temporary directory: inputs are written there
// first, the tool is run on them, and the resulting WAV or state file is read back. Tests of the
// sound itself mostly compare two renders with each other, so they also check that the default
// render differs, without which equal results would prove nothing. File names are reused inside a
// test, and a later render then replaces the earlier file.
constexpr const char* kStereo = "Ring Modulator Stereo";

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

using testsupport::ShellQuote;

struct Wav {
  // Zeroed because libsndfile expects a format of 0 when it opens a file for reading, and fills in
  // the rest itself.
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
  float at(int64_t frame, int channel) const {
    // Interleaved order: frame 3, channel 1 of a stereo file is sample 3 * 2 + 1 = 7. Neither
    // argument is checked against the file, so callers compare frame and channel counts first.
    return samples[static_cast<size_t>(frame * info.channels + channel)];
  }
};

Wav readWav(const std::string& path) {
  Wav wav;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
  if (file == nullptr) {
    // A function that returns a value cannot use ASSERT, so the failure is recorded and the caller
    // gets a Wav without samples. With a null handle, sf_strerror reports on the open that just
    // failed.
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return wav;
  }
  wav.samples.resize(static_cast<size_t>(wav.info.frames * wav.info.channels));
  // This call counts frames, not samples, so the buffer must hold frames times channels floats.
  EXPECT_EQ(sf_readf_float(file, wav.samples.data(), wav.info.frames), wav.info.frames);
  sf_close(file);
  return wav;
}

// `channels` channels of `frames` frames at `rate`; channel c holds the constant level(c).
void writeLevels(const std::string& path, int channels, int frames, int rate) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  // A 24-bit step is about 1.2e-7, far below the 1e-5 by which the channel mapping test lets
  // samples differ.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples;
  for (int n = 0; n < frames; ++n) {
    // Channels 0 to 3 get 0.25, 0.5, 0.75 and 1.0, so a sample tells which channel it came from.
    // Four channels is the limit: a fifth would need 1.25, beyond full scale for PCM.
    for (int c = 0; c < channels; ++c) samples.push_back(0.25f * static_cast<float>(c + 1));
  }
  ASSERT_EQ(sf_writef_float(file, samples.data(), frames), frames);
  sf_close(file);
}

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails rather than the read.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Sample vectors equal within `tolerance`; a difference is reported at its first sample, not as
// two dumps.
::testing::AssertionResult sameSamples(const std::vector<float>& a, const std::vector<float>& b,
                                       float tolerance = 0) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << a.size() << " samples against " << b.size();
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // Written as a negated `<=` so that a NaN on either side counts as a difference; `>` would be
    // false for it and let it through.
    if (!(std::abs(a[i] - b[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << "sample " << i << " differs: " << a[i] << " against " << b[i];
    }
  }
  return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvane-render-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a modifiable string
    // and becomes the directory's name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a failed removal
    // does not fail the test.
    fs::remove_all(dir, ignored);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // orvane-host render BUNDLE ARGS...
  static ToolRun render(const std::vector<std::string>& args) {
    // Quoting keeps a class name such as "Ring Modulator Mono (2009)" one argument, with its
    // spaces and parentheses out of the shell's reach.
    std::string command = ShellQuote(ORVANE_HOST_TOOL) + " render " + ShellQuote(ORVANE_BUNDLE_DIR);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    // The redirection is added after the quoting, because the shell has to interpret it; it puts
    // error messages and normal output into one string.
    const testsupport::ShellRun run = testsupport::RunShell(command + " 2>&1");
    return ToolRun{run.exitCode, run.out};
  }

  // Renders the test signal through the stereo class with `args`; the output file's samples.
  std::vector<float> renderStereo(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {"--class", kStereo});
    // The output path goes last, where the command expects it, after whatever options the test
    // gave.
    args.push_back(path(name));
    const ToolRun run = render(args);
    // Needed besides the read below: where a name is used again, a failed render could leave an
    // earlier file of that name to be read.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return readWav(path(name)).samples;
  }

  void writeText(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool is started.
    std::ofstream(path(name), std::ios::binary) << text;
  }

  fs::path dir;
};

TEST_F(RenderTest, TheTestSignalRendersThroughEveryClass) {
  struct Case {
    const char* name;
    int channels;
  };
  const Case cases[] = {{"Ring Modulator Mono", 1},
                        {"Ring Modulator Stereo", 2},
                        {"Ring Modulator Quad", 4},
                        {"Ring Modulator Mono (2009)", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = path(std::string(c.name) + ".wav");
    const ToolRun run = render({"--class", c.name, out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("rendered the built-in test signal through \"" + std::string(c.name) +
                          "\": 96000 frames, " + std::to_string(c.channels) + " -> " +
                          std::to_string(c.channels) + " channels, 48000 Hz, block 512 -> " + out));
    const Wav wav = readWav(out);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(wav.info.frames, 96000);
    EXPECT_EQ(wav.info.channels, c.channels);
    EXPECT_EQ(wav.info.samplerate, 48000);
    float peak = 0;
    for (float sample : wav.samples) {
      ASSERT_TRUE(std::isfinite(sample));
      peak = std::max(peak, std::abs(sample));
    }
    // A half-scale sine with a quarter-scale burst, times a carrier of at most 1.
    EXPECT_GT(peak, 0.3f);
    // The bound is the sum of both parts, 0.5 + 0.25, with the carrier at its peak of 1.
    EXPECT_LE(peak, 0.75f);
  }
}

// Channels are matched by position. Those the bus has no room for are dropped, those the file
// lacks are silent, and a note says so, counting from 1: a three-channel file on a stereo bus
// loses "3 to 3".
TEST_F(RenderTest, FileChannelsAreMappedOntoTheMainBus) {
  struct Case {
    const char* name;
    int fileChannels;
    int busChannels;
    const char* note;  // empty: none
  };
  const Case cases[] = {
      {"Ring Modulator Stereo", 3, 2, "channels 3 to 3 of \"IN\" are dropped"},
      {"Ring Modulator Stereo", 1, 2,
       "input bus channels 2 to 2 of \"Ring Modulator Stereo\" "
       "get silence: \"IN\" has 1"},
      {"Ring Modulator Quad", 4, 4, ""},
      {"Ring Modulator Mono", 2, 1, "channels 2 to 2 of \"IN\" are dropped"},
  };
  constexpr int kFrames = 1000;
  // Differs from the 48000 Hz of the built-in signal, so the checks below show that the file's
  // rate reaches both the carrier and the output file.
  constexpr int kRate = 44100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" from ") + std::to_string(c.fileChannels));
    const std::string in = path("in.wav");
    writeLevels(in, c.fileChannels, kFrames, kRate);
    const std::string out = path("out.wav");
    // Ten blocks of 100 frames, so the comparison also covers the carrier across block edges.
    const ToolRun run = render({"--class", c.name, "--block", "100", in, out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string note = c.note;
    // "IN" in the table stands for the input path, which is known only at run time. The search is
    // case-sensitive and so passes over the word "input".
    if (const size_t at = note.find("IN"); at != std::string::npos) note.replace(at, 2, in);
    if (!note.empty()) {
      EXPECT_THAT(run.output, HasSubstr("orvane-host: render: " + note));
    } else {
      EXPECT_THAT(run.output, Not(HasSubstr("orvane-host: render:")));
    }
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.info.channels, c.busChannels);
    ASSERT_EQ(wav.info.frames, kFrames);
    EXPECT_EQ(wav.info.samplerate, kRate);
    // The default 10 Hz carrier: -sin(theta), theta from 0 turning by -10 * 2 pi / rate a frame.
    const double phi = 10 * 2 * std::numbers::pi / kRate;
    for (int channel = 0; channel < c.busChannels; ++channel) {
      // For the mono file on the stereo bus, channel 0 expects 0.25 times the carrier and channel
      // 1 expects 0 throughout.
      const float level = channel < c.fileChannels ? 0.25f * static_cast<float>(channel + 1) : 0;
      for (int n = 0; n < kFrames; ++n) {
        // The angle is computed from the frame number instead of being summed up. At frame 100 it
        // is 0.1425, so a channel at level 0.5 expects 0.0710.
        const double expected = level * -std::sin(-phi * n);
        ASSERT_NEAR(wav.at(n, channel), expected, 1e-5) << "channel " << channel << " frame " << n;
      }
    }
  }
}

TEST_F(RenderTest, EveryWayToOneKilohertzSoundsTheSame) {
  writeText("frequency.txt", "# the frequency at its top from the first frame\n0 0 1.0\n");
  writeText("program.txt", "0 1 1.0  # \"Dirty\"\n");
  // The other ways are held against this render with a tolerance of 0, so they have to match it in
  // every sample.
  const std::vector<float> reference = renderStereo("param.wav", {"--param", "0=1000 Hz"});
  ASSERT_EQ(reference.size(), 2u * 96000u);
  EXPECT_FALSE(sameSamples(renderStereo("default.wav", {}), reference));
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // In the row with both options the program alone would not give 1000 Hz, so the match shows that
  // the explicit parameter prevails over it.
  const Case cases[] = {
      {"kilohertz text", {"--param", "0=1 kHz"}},
      {"program 2", {"--program", "2"}},
      {"program, then the frequency", {"--program", "1", "--param", "0=1000Hz"}},
      {"automated frequency", {"--automation", path("frequency.txt")}},
      {"automated program", {"--automation", path("program.txt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameSamples(renderStereo("case.wav", c.args), reference));
  }
}

TEST_F(RenderTest, AStateFileRestoresTheSound) {
  const std::string state = path("state.bin");
  renderStereo("first.wav", {"--param", "0=1000 Hz", "--state-out", state});
  const std::string saved = readFile(state);
  ASSERT_EQ(saved.size(), 42u);
  // The length is passed explicitly because the expected bytes begin with zeros, which would
  // otherwise end the string at once.
  EXPECT_EQ(saved.substr(18, 8), std::string("\0\0\0\0\0\0\xf0\x3f", 8));  // 1.0
  // No frequency is given here, so the 1000 Hz can only come from the state file.
  renderStereo("second.wav", {"--state-in", state});
  // The same sound, and the same file byte for byte.
  EXPECT_TRUE(readFile(path("second.wav")) == readFile(path("first.wav")));
  // Adds detail to the byte comparison above: if the sound differs, this one names the first
  // sample that does.
  EXPECT_TRUE(sameSamples(readWav(path("second.wav")).samples, readWav(path("first.wav")).samples));
  // Saving again after the load gives the same bytes.
  renderStereo("third.wav", {"--state-in", state, "--state-out", path("again.bin")});
  EXPECT_EQ(readFile(path("again.bin")), saved);
}

TEST_F(RenderTest, AutomationIsSampleAccurateWhateverTheBlockSize) {
  writeText("sweep.txt",
            "# frame  parameter  value\n"
            "700 0 0.9\n"
            "1500 0 0.2\n"
            "1500 0 0.95   # the later point at the same frame wins\n"
            "\n"
            "3000 1 0.5    # program \"Very Light\"\n"
            "48000 0 1.0\n"
            "200000 0 0.1  # after the end\n");
  // With blocks of 512, the point at frame 700 falls into the second block at offset 188, and the
  // one at 1500 into the third at offset 476.
  const std::vector<float> reference =
      renderStereo("512.wav", {"--automation", path("sweep.txt"), "--block", "512"});
  ASSERT_EQ(reference.size(), 2u * 96000u);
  EXPECT_FALSE(sameSamples(renderStereo("plain.wav", {}), reference));
  // The carrier runs in double precision over runs as long as a segment, so other cuts may round
  // the last float bit differently; a change applied at another frame would differ by far more.
  for (const char* block : {"1", "37", "4096"}) {
    SCOPED_TRACE(block);
    EXPECT_TRUE(sameSamples(
        renderStereo("other.wav", {"--automation", path("sweep.txt"), "--block", block}), reference,
        1e-6f));
  }
  // Of the points in the file only the one at 200000 lies past the 96000 frames, so the count is
  // 1; the one at 48000 is still delivered.
  const ToolRun run = render({"--automation", path("sweep.txt"), path("late.wav")});
  EXPECT_THAT(run.output,
              HasSubstr("1 automation point(s) at or after frame 96000, the end, not delivered"));
}

// A mistake in the arguments exits with 2 and the usage; a render that fails exits with 1.
TEST_F(RenderTest, RefusalsSayWhyAndWriteNothing) {
  // The wrong value stands on the second line, so the expected message has to carry ":2:" and not
  // the first line's number.
  writeText("bad-value.txt", "0 0 0.5\n10 0 1.5\n");
  writeText("bad-id.txt", "0 5 0.5\n");
  writeText("bad-line.txt", "12 0\n");
  writeText("bad-state.bin", "XRVANE and the rest of a state");
  struct Case {
    const char* name;
    std::vector<std::string> args;  // OUT is appended
    std::string message;
    bool usage = false;  // a mistake in the arguments
  };
  const Case cases[] = {
      {"text the parameter does not take",
       {"--param", "0=loud"},
       "parameter 0 (\"Frequency\") does not accept the text \"loud\""},
      {"unknown parameter", {"--param", "7=1 Hz"}, "\"Ring Modulator Stereo\" has no parameter 7"},
      {"no equals sign",
       {"--param", "440"},
       "--param \"440\": expected ID=TEXT, for example \"0=440 Hz\"",
       true},
      {"program out of range",
       {"--program", "3"},
       "\"Ring Modulator Stereo\" has no program 3 (its programs are 0 to 2)"},
      {"negative program", {"--program", "-1"}, "--program \"-1\": expected a program index", true},
      {"block of 0",
       {"--block", "0"},
       "--block \"0\": expected a whole number from 1 to 65536",
       true},
      {"unknown class", {"--class", "Nope"}, "no class \"Nope\" in the module"},
      {"class twice", {"--class", "0", "--class", "1"}, "--class given twice", true},
      {"unknown option", {"--frobnicate", "1"}, "unknown option \"--frobnicate\"", true},
      {"option without value", {"--state-out"}, "expected BUNDLE [IN] OUT", true},
      {"missing input", {path("missing.wav")}, "cannot read \"" + path("missing.wav") + "\""},
      {"value out of range",
       {"--automation", path("bad-value.txt")},
       path("bad-value.txt") + ":2: value \"1.5\" is not a number in [0, 1]"},
      {"automation of an unknown parameter",
       {"--automation", path("bad-id.txt")},
       path("bad-id.txt") + ":1: \"Ring Modulator Stereo\" has no parameter 5"},
      {"short automation line",
       {"--automation", path("bad-line.txt")},
       path("bad-line.txt") +
           ":1: expected \"sampleOffset paramID normalizedValue\", got 2 fields"},
      {"damaged state",
       {"--state-in", path("bad-state.bin")},
       "\"Ring Modulator Stereo\" refused the state in \"" + path("bad-state.bin") +
           "\" (setState returned 1)"},
      {"missing state", {"--state-in", path("none.bin")}, "cannot read state file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Rows that bring their own class are left alone, so that "class twice" holds exactly two and
    // the unknown name is the only one given.
    if (std::find(args.begin(), args.end(), "--class") == args.end()) {
      args.insert(args.begin(), {"--class", kStereo});
    }
    // The row with a bare "--state-out" relies on this: the option takes the appended path as its
    // value, no output path remains, and the command complains about its arguments.
    args.push_back(path("out.wav"));
    const ToolRun run = render(args);
    EXPECT_EQ(run.exitCode, c.usage ? 2 : 1);
    EXPECT_THAT(run.output, HasSubstr("orvane-host: render: " + c.message));
    // Checks both directions: the usage text appears for a mistake in the arguments and stays away
    // for a render that failed.
    EXPECT_EQ(run.output.find("usage: orvane-host render") != std::string::npos, c.usage);
    // The directory is shared by all rows, so a file left by one row would fail the later ones
    // too.
    EXPECT_FALSE(fs::exists(path("out.wav")));
  }
}

// The output is written under a temporary name and put in place only when everything else has
// succeeded: a render that fails after processing (here: the state file cannot be written)
// leaves the earlier file of that name as it was, and no temporary file behind.
TEST_F(RenderTest, AFailedRenderLeavesTheEarlierOutputAsItWas) {
  writeText("out.wav", "an earlier render");
  // The directory "missing" does not exist, so the state file cannot be created, while the
  // output's own directory remains writable.
  const ToolRun run =
      render({"--class", kStereo, "--state-out", path("missing/state.bin"), path("out.wav")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("cannot write state file"));
  EXPECT_EQ(readFile(path("out.wav")), "an earlier render");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // One exact name for the whole directory also rules out a leftover temporary file, whatever it
  // would be called.
  EXPECT_THAT(names, ::testing::ElementsAre("out.wav"));
}

}  // namespace
}  // namespace orvane::host
